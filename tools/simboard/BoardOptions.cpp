/*
 * Turns the simboard command line into a SimBoardConfig and a decision of what to do next.
 * ParseBoardOptions walks the arguments and handles the flags that take no value itself. It passes
 * every other option, with the argument after it, to TakeValue, which parses the value into the
 * configuration and checks it against the limits in BoardOptions.h. The monitor receiver is
 * checked only after the loop, by CheckMonitorReceiver, because it depends on the model. The first
 * refused argument stops parsing, and the returned action tells the caller whether to serve, print
 * help, list models or report the error.
 */
#include "tools/simboard/BoardOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "tools/simboard/BoardModel.h"
#include "tools/simboard/ProtocolWords.h"

namespace simboard {

namespace {

// The ranges quoted here must be kept in step with the constants in BoardOptions.h: TakeValue
// enforces those constants, not this text.
const char* const kUsage =
    "Usage: simboard [options]\n"
    "  --port N             TCP port on 127.0.0.1 (default 30431; 0 for any free port)\n"
    "  --model NAME         board model (default fmcomms3); --list-models shows them\n"
    "  --target RANGE:LEVEL a target at RANGE metres, 0 to 1000000, whose return has LEVEL dB relative to\n"
    "                       the transmitted waveform, -200 to +60 (-20 for 20 dB weaker; repeat for more\n"
    "                       targets)\n"
    "  --noise DB           noise power in dB relative to full scale, -300 (no noise) to +60 (default -60)\n"
    "  --monitor-level DB   level of the transmitted waveform at the monitor receiver, -200 to +60\n"
    "                       (default 0)\n"
    "  --monitor-receiver N the receiver, counted from 1 up to the model's receivers, that monitors the\n"
    "                       transmitter (default 1); the others see the targets\n"
    "  --seed N             seed of the noise (default 1)\n"
    "  --no-pace            deliver samples as fast as asked, not at the sample rate\n"
    "  --log FILE           follow the board in FILE, line by line as it happens: every command, the value\n"
    "                       of every attribute write, and connections and buffers opening and closing\n"
    "  --list-models        list the board models and exit\n"
    "Levels above full scale clip at the converter, as the hardware's do.\n";

// Works like ParseWhole, but NaN and infinities count as malformed, so every later Within
// comparison sees a real number.
bool ParseDouble(std::string_view text, double* value) {
    return ParseWhole(text, value) && std::isfinite(*value);
}

bool Within(double value, double low, double high) {
    return value >= low && value <= high;
}

// Signed levels keep their sign (60 prints as +60, -200 as -200); other bounds print without one,
// so 1e6 prints as 1000000.
std::string Number(double value, bool signedLevel) {
    char text[32];
    std::snprintf(text, sizeof(text), signedLevel ? "%+.0f" : "%.0f", value);
    return text;
}

// "the level must be from -200 to +60 dB"
std::string Range(const char* what, double low, double high, const char* unit) {
    // Only a dB unit gets signed bounds: Range("range", 0, 1e6, " m") gives "the range must be
    // from 0 to 1000000 m".
    const bool level = std::string_view(unit) == " dB";
    return std::string("the ") + what + " must be from " + Number(low, level) + " to " + Number(high, level) +
           unit;
}

enum class Verdict { kTaken, kUnknown, kMalformed, kBeyond };

// Takes the option's value into the configuration; kBeyond with the limit in `limit` for a value the board
// cannot simulate.
Verdict TakeValue(std::string_view option, std::string_view value, SimBoardConfig* config,
                  std::string* limit) {
    // limit must be empty on entry: the verdict at the end is kBeyond exactly when a branch has
    // filled it.
    bool ok = true;
    if (option == "--port") {
        ok = ParseWhole(value, &config->port);
    } else if (option == "--model") {
        config->model = value;
        ok = FindBoardModel(value) != nullptr;
    } else if (option == "--target") {
        SimTarget target;
        // The value is split at the first colon, and both halves must parse, so "300" and "300:"
        // are malformed. Range is tested before level, so only the first violation is reported.
        const std::size_t colon = value.find(':');
        ok = colon != std::string_view::npos && ParseDouble(value.substr(0, colon), &target.rangeM) &&
             ParseDouble(value.substr(colon + 1), &target.levelDb);
        if (ok && !Within(target.rangeM, 0.0, kMaxTargetRangeM)) {
            *limit = Range("range", 0.0, kMaxTargetRangeM, " m");
        } else if (ok && !Within(target.levelDb, kMinLevelDb, kMaxLevelDb)) {
            *limit = Range("level", kMinLevelDb, kMaxLevelDb, " dB");
        }
        // The target is appended even when it is beyond the limits, but the kBeyond verdict
        // refuses the whole parse. Each --target adds one more target; the other options
        // overwrite.
        config->targets.push_back(target);
    } else if (option == "--noise") {
        ok = ParseDouble(value, &config->noiseDb);
        if (ok && !Within(config->noiseDb, kNoNoiseDb, kMaxNoiseDb)) {
            *limit = Range("noise", kNoNoiseDb, kMaxNoiseDb, " dB") + " relative to full scale (" +
                     Number(kNoNoiseDb, true) + ": none)";
        }
    } else if (option == "--monitor-level") {
        ok = ParseDouble(value, &config->monitorLevelDb);
        if (ok && !Within(config->monitorLevelDb, kMinLevelDb, kMaxLevelDb)) {
            *limit = Range("level", kMinLevelDb, kMaxLevelDb, " dB");
        }
    } else if (option == "--monitor-receiver") {
        // Checked against the model once every option is read: --model may come after it.
        ok = ParseWhole(value, &config->monitorReceiver) && config->monitorReceiver >= 1;
        // The receiver is stored counted from 0, so --monitor-receiver 2 selects index 1, which
        // CheckMonitorReceiver compares with ReceiverCount.
        config->monitorReceiver -= 1;
    } else if (option == "--log") {
        config->logFile = value;
        // An empty file name is malformed; it does not mean "no log".
        ok = !config->logFile.empty();
    } else if (option == "--seed") {
        ok = ParseWhole(value, &config->seed);
    } else {
        // An unknown option returns before anything is parsed, so the configuration is left as it
        // was.
        return Verdict::kUnknown;
    }
    if (!ok) {
        return Verdict::kMalformed;
    }
    return limit->empty() ? Verdict::kTaken : Verdict::kBeyond;
}

// Why the model cannot honour the monitor receiver; empty when it can.
std::string CheckMonitorReceiver(const SimBoardConfig& config, const std::string& given) {
    const BoardModel* model = FindBoardModel(config.model);
    // There is nothing to check when the model is not found or --monitor-receiver was not given.
    // `given` is the last value as typed, used only for the message.
    if (model == nullptr || given.empty()) {
        return {};
    }
    const int receivers = ReceiverCount(*model);
    if (config.monitorReceiver < receivers) {
        return {};
    }
    std::string text = "--monitor-receiver " + given + ": the " + model->displayName + " board has ";
    if (receivers == 0) {
        return text + "no receiver.";
    }
    if (receivers == 1) {
        return text + "1 receiver; give 1.";
    }
    // Example: a 2-receiver model with "3" (index 2) gives "...board has 2 receivers; give 1 to
    // 2."
    return text + std::to_string(receivers) + " receivers; give 1 to " + std::to_string(receivers) + ".";
}

}  // namespace

const char* BoardUsage() {
    return kUsage;
}

int ReceiverCount(const BoardModel& model) {
    int most = 0;
    for (const DeviceInfo& device : model.devices) {
        if (device.role != DeviceRole::kReceive) {
            continue;
        }
        const auto scan = static_cast<int>(
            std::count_if(device.channels.begin(), device.channels.end(),
                          [](const ChannelInfo& c) { return c.scanIndex >= 0 && !c.output; }));
        most = std::max(most, model.complexSamples ? (scan + 1) / 2 : scan);
    }
    return most;
}

OptionsAction ParseBoardOptions(const std::vector<std::string>& arguments, SimBoardConfig* config,
                                std::string* error) {
    // Empty when the option is absent, which turns the final check off.
    std::string monitorReceiver;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Help and the model list take effect at once, wherever they stand; options before them
        // have already changed config.
        if (option == "--help" || option == "-h") {
            return OptionsAction::kHelp;
        }
        if (option == "--list-models") {
            return OptionsAction::kListModels;
        }
        // This is the only flag without a value. Every other option takes the next argument
        // whatever it is, so "--port --seed" reads "--seed" as the port and is refused as
        // malformed.
        if (option == "--no-pace") {
            config->pace = false;
            continue;
        }
        // An option in last place has no value, and an unknown flag lands here too; hence the
        // message's wording.
        if (i + 1 >= arguments.size()) {
            *error = "missing value or unknown option " + option + ".";
            return OptionsAction::kRefuse;
        }
        const std::string& value = arguments[++i];
        std::string limit;
        switch (TakeValue(option, value, config, &limit)) {
            case Verdict::kTaken:
                break;
            case Verdict::kUnknown:
                *error = "unknown option " + option + ".";
                return OptionsAction::kRefuse;
            case Verdict::kMalformed:
                *error = "invalid value \"" + value + "\" for " + option + ".";
                return OptionsAction::kRefuse;
            case Verdict::kBeyond:
                *error = option + " " + value + ": " + limit + ".";
                return OptionsAction::kRefuse;
        }
        // Saved only after a kTaken verdict, so the text always parsed to a receiver of 1 or more.
        if (option == "--monitor-receiver") {
            monitorReceiver = value;
        }
    }
    *error = CheckMonitorReceiver(*config, monitorReceiver);
    // error is overwritten even on success; an empty reason means every check passed.
    return error->empty() ? OptionsAction::kServe : OptionsAction::kRefuse;
}

}  // namespace simboard
