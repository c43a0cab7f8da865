// Faults that a test asks the board to show: a connection dropped in the middle of a buffer read, a board
// that stops answering, and error codes answered for chosen commands.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace simboard {

class FaultPlan {
public:
    // The next `count` buffer reads send part of their data and then drop the connection.
    void DropBufferReads(int count);
    bool TakeBufferReadDrop();

    // While silent the board reads commands but answers none.
    void SetSilent(bool silent);
    bool IsSilent() const;

    // Commands whose line starts with `prefix` (case-insensitive) are answered with `errorCode` (a negative
    // errno), `times` times, or always when times is negative.
    void FailCommand(std::string prefix, int errorCode, int times);
    std::optional<int> TakeCommandFailure(std::string_view line);

    void Clear();

private:
    struct Failure {
        std::string prefix;
        int code = 0;
        int times = -1;
    };

    mutable std::mutex m_mutex;
    int m_drops = 0;
    bool m_silent = false;
    std::vector<Failure> m_failures;
};

}  // namespace simboard
