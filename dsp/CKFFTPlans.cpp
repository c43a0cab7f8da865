// Plans: a table under a short lock, the FFTW planner under its own (it is not thread-safe, executing
// plans is). Estimated plans cost well under a millisecond; measured ones run about twice as fast at 2^20
// points but take seconds to make, so they come from the wisdom file when it holds the size, or from a
// background thread while the estimated plan serves. Plans are never destroyed: a worker may be executing
// one when it is replaced.
#include "dsp/CKFFTPlans.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <new>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

#include "core/CKError.h"
#include "core/CKPartFileName.h"
#include "dsp/CKFFT.h"

namespace ckfft {

namespace {

using Key = std::tuple<int, int, int>;  // length, direction, threads

struct Entry {
    fftwf_plan plan = nullptr;
    bool measured = false;
};

// Wisdom files beyond this are not FFTW's: a few kilobytes per size are usual.
constexpr std::uintmax_t kMaxWisdomBytes = 16u << 20;
// The measurer starts a size only after requests for new sizes have paused this long, so that the first
// computation of a run (which may ask for several sizes, seconds apart on a loaded machine) rarely waits
// for it at the planner.
constexpr auto kQuietPeriod = std::chrono::milliseconds(2000);

struct Plans {
    std::mutex tableMutex;
    std::map<Key, Entry> table;
    std::vector<fftwf_plan> retired;

    std::mutex plannerMutex;  // every FFTW call other than execute

    std::mutex measureMutex;  // the fields below
    std::condition_variable measureChanged;
    bool measuring = false;  // background measuring enabled
    bool busy = false;       // a size is being measured
    std::deque<Key> queue;
    std::chrono::steady_clock::time_point lastRequest;
    std::filesystem::path wisdomPath;
    std::atomic<unsigned> saveCounter{0};
};

Plans& State() {
    // Never destroyed: workers and the measurer may still use plans while statics are torn down at exit.
    static Plans* plans = new Plans;
    return *plans;
}

// Under the planner lock. FFTW's threads must be set up before its first planner call.
void PrepareThreads() {
#if defined(VEXO_HAVE_FFTW_THREADS)
    static const bool ready = fftwf_init_threads() != 0;
    (void)ready;
#endif
}

fftwf_plan Plan(int length, int direction, int threads, unsigned flags) {
    PrepareThreads();
#if defined(VEXO_HAVE_FFTW_THREADS)
    fftwf_plan_with_nthreads(threads);
#else
    (void)threads;
#endif
    fftwf_complex* in = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * length));
    fftwf_complex* out = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * length));
    fftwf_plan plan = nullptr;
    if (in != nullptr && out != nullptr) {
        plan = fftwf_plan_dft_1d(length, in, out, direction == kFFTForward ? FFTW_FORWARD : FFTW_BACKWARD,
                                 flags);
    }
    fftwf_free(in);
    fftwf_free(out);
    return plan;
}

void MeasureLoop();

void Enqueue(const Key& key) {
    Plans& s = State();
    std::lock_guard<std::mutex> lock(s.measureMutex);
    s.lastRequest = std::chrono::steady_clock::now();
    if (!s.measuring)
        return;
    s.queue.push_back(key);
    s.measureChanged.notify_all();
}

void MeasureLoop() {
    Plans& s = State();
    for (;;) {
        Key key;
        {
            std::unique_lock<std::mutex> lock(s.measureMutex);
            s.measureChanged.wait(lock, [&] { return !s.queue.empty(); });
            // Wait for a pause in new requests.
            while (std::chrono::steady_clock::now() - s.lastRequest < kQuietPeriod)
                s.measureChanged.wait_until(lock, s.lastRequest + kQuietPeriod);
            key = s.queue.front();
            s.queue.pop_front();
            s.busy = true;
        }
        const auto [length, direction, threads] = key;
        fftwf_plan plan = nullptr;
        std::string wisdom;
        {
            std::lock_guard<std::mutex> planner(s.plannerMutex);
            plan = Plan(length, direction, threads, FFTW_MEASURE);
            if (plan != nullptr) {
                char* text = fftwf_export_wisdom_to_string();
                if (text != nullptr) {
                    wisdom = text;
                    std::free(text);
                }
            }
        }
        if (plan != nullptr) {
            std::lock_guard<std::mutex> table(s.tableMutex);
            Entry& entry = s.table[key];
            if (entry.plan != nullptr)
                s.retired.push_back(entry.plan);
            entry.plan = plan;
            entry.measured = true;
        }
        std::filesystem::path path;
        {
            std::lock_guard<std::mutex> lock(s.measureMutex);
            path = s.wisdomPath;
        }
        if (!path.empty() && !wisdom.empty())
            WriteFileAtomically(path, wisdom);
        {
            std::lock_guard<std::mutex> lock(s.measureMutex);
            s.busy = false;
        }
        s.measureChanged.notify_all();
    }
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text) {
    // A name of this process and call beside the target: the rename within one folder replaces the file
    // whole, so a reader (or another application saving at the same moment) never sees a partial one.
    Plans& s = State();
    const std::filesystem::path temp =
        PartFileName(path.native(), ".tmp-" + std::to_string(static_cast<long>(getpid())) + "-" +
                                        std::to_string(s.saveCounter++));
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    std::error_code error;
    if (ok) {
        std::filesystem::rename(temp, path, error);
        ok = !error;
    }
    if (!ok)
        std::filesystem::remove(temp, error);
    return ok;
}

fftwf_plan FindOrMakePlan(int length, int direction, int threads) {
    Plans& s = State();
    const Key key(length, direction, threads);
    {
        std::lock_guard<std::mutex> lock(s.tableMutex);
        auto it = s.table.find(key);
        if (it != s.table.end())
            return it->second.plan;
    }
    // A correlation or a spectrum and its inverse use a length in both directions: the other one is made
    // now too, so that the second request cannot meet the planner busy measuring the first.
    const Key keys[2] = {key, Key(length, direction == kFFTForward ? kFFTInverse : kFFTForward, threads)};
    std::vector<Key> toMeasure;
    fftwf_plan result = nullptr;
    {
        std::lock_guard<std::mutex> planner(s.plannerMutex);
        for (const Key& k : keys) {
            {
                // Another thread may have made it while this one waited for the planner.
                std::lock_guard<std::mutex> lock(s.tableMutex);
                auto it = s.table.find(k);
                if (it != s.table.end()) {
                    if (k == key)
                        result = it->second.plan;
                    continue;
                }
            }
            const auto [l, d, t] = k;
            fftwf_plan plan = Plan(l, d, t, FFTW_MEASURE | FFTW_WISDOM_ONLY);
            const bool measured = plan != nullptr;
            if (plan == nullptr)
                plan = Plan(l, d, t, FFTW_ESTIMATE);
            if (plan == nullptr) {
                if (k == key)
                    throw new CKError("Error initializing FFT routine.");
                continue;
            }
            try {
                std::lock_guard<std::mutex> lock(s.tableMutex);
                s.table.emplace(k, Entry{plan, measured});
                if (!measured)
                    toMeasure.push_back(k);
            } catch (const std::bad_alloc&) {
                fftwf_destroy_plan(plan);
                throw new CKError(kErrorAllocation, "CKFFT::GetPlan");
            }
            if (k == key)
                result = plan;
        }
    }
    for (const Key& k : toMeasure)
        Enqueue(k);
    return result;
}

bool LoadWisdom(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0 || size > kMaxWisdomBytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in || text.str().size() != size)
        return false;
    Plans& s = State();
    std::lock_guard<std::mutex> planner(s.plannerMutex);
    PrepareThreads();
    // FFTW checks the preamble (its version and precision) and the configuration's signature, and keeps
    // the wisdom it had when any part of the text fails to parse.
    return fftwf_import_wisdom_from_string(text.str().c_str()) != 0;
}

bool SaveWisdom(const std::filesystem::path& path) {
    std::string wisdom;
    {
        Plans& s = State();
        std::lock_guard<std::mutex> planner(s.plannerMutex);
        char* text = fftwf_export_wisdom_to_string();
        if (text == nullptr)
            return false;
        wisdom = text;
        std::free(text);
    }
    return WriteFileAtomically(path, wisdom);
}

void StartMeasuring(const std::filesystem::path& wisdomPath) {
    Plans& s = State();
    std::lock_guard<std::mutex> lock(s.measureMutex);
    s.wisdomPath = wisdomPath;
    if (s.measuring)
        return;
    s.measuring = true;
    // Sizes already served with estimated plans are measured too.
    {
        std::lock_guard<std::mutex> table(s.tableMutex);
        for (const auto& [key, entry] : s.table)
            if (!entry.measured)
                s.queue.push_back(key);
    }
    // Detached: it ends with the process; a plan being measured then is simply not saved, and a save in
    // progress leaves only its temporary file.
    std::thread(MeasureLoop).detach();
}

void WaitForMeasuring() {
    Plans& s = State();
    std::unique_lock<std::mutex> lock(s.measureMutex);
    s.measureChanged.wait(lock, [&] { return !s.measuring || (s.queue.empty() && !s.busy); });
}

bool IsMeasured(int length, int direction, int threads) {
    Plans& s = State();
    std::lock_guard<std::mutex> lock(s.tableMutex);
    auto it = s.table.find(Key(length, direction, threads));
    return it != s.table.end() && it->second.measured;
}

int PlanCount() {
    Plans& s = State();
    std::lock_guard<std::mutex> lock(s.tableMutex);
    return static_cast<int>(s.table.size());
}

}  // namespace ckfft
