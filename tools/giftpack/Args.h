#pragma once
// Minimal option parsing shared by the subcommands: options are taken out of
// the argument list, what remains are the positional arguments.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace giftpack {

class EUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "--name VALUE" or "--name=VALUE"; the last one wins.
inline std::optional<std::string> TakeOption(std::vector<std::string>& args, const std::string& name) {
    std::optional<std::string> value;
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] == name) {
            if (i + 1 >= args.size()) throw EUsage("option " + name + " needs a value");
            value = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        } else if (args[i].rfind(name + "=", 0) == 0) {
            value = args[i].substr(name.size() + 1);
            args.erase(args.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    return value;
}

inline bool TakeFlag(std::vector<std::string>& args, const std::string& name) {
    bool found = false;
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] == name) {
            found = true;
            args.erase(args.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    return found;
}

inline long ParseInt(const std::string& text, const std::string& what, long lo, long hi) {
    std::size_t used = 0;
    long v = 0;
    try {
        v = std::stol(text, &used, 0);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || v < lo || v > hi)
        throw EUsage(what + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}

// After all options are taken: anything left starting with "--" is unknown.
inline void RejectUnknown(const std::vector<std::string>& args) {
    for (const auto& a : args)
        if (a.size() > 1 && a[0] == '-' && a != "-") throw EUsage("unknown option " + a);
}

}  // namespace giftpack
