/*
 * Turns the command-line words into ServerOptions and provides the help text. parseOptions walks
 * the words once, taking each option's value either from "--name=value" or from the following
 * word. It checks every value against its range or parser (numbers through parseNumber, names and
 * roll lists through the Dice parsers, addresses through inet_pton) and returns at the first bad
 * one with a message in ParsedOptions::error. Rules that depend on more than one option, the
 * padded format's line ends and --once's connection cap, are applied after the loop, so the order
 * of the options does not matter for them.
 */
#include "Options.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace quenlith::demo {

namespace {

// Delays are capped at 600000 ms, ten minutes; counts at 10^12, which fits easily in a long long.
constexpr long long kMaxDelayMs = 600'000;
constexpr long long kMaxCount = 1'000'000'000'000LL;

// Both bounds are inclusive and the whole text must be the number: for --port, "8080" passes,
// while "70000", "8080x" and "+1" fail, the last because from_chars does not take a plus sign.
std::optional<long long> parseNumber(std::string_view text, long long min, long long max) {
    long long value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

// The same two conversions openListener tries, so a --bind that passes here can also be bound
// later.
bool isNumericAddress(const std::string& text) {
    in_addr v4{};
    in6_addr v6{};
    return inet_pton(AF_INET, text.c_str(), &v4) == 1 || inet_pton(AF_INET6, text.c_str(), &v6) == 1;
}

}  // namespace

std::string usage(std::string_view program) {
    std::string text = "usage: ";
    text.append(program);
    text.append(
        " [options]\n"
        "Demo text game server: character creation with rolled stats, then an echo room.\n"
        "  --port N             TCP port, 0 picks a free one (default 4449)\n"
        "  --bind ADDR          numeric IPv4/IPv6 address or localhost (default 127.0.0.1)\n"
        "  --once               exit after the first connection ends\n"
        "  --max-connections N  exit after N connections\n"
        "  --seed N             seed for the dice, 0..4294967295 (default: from the clock)\n"
        "  --dice 3d6|4d6       4d6 drops the lowest die (default 3d6)\n"
        "  --format plain|upper|paren|padded|ten\n"
        "                       stat line layout (default plain): six stats on a line as\n"
        "                       \"Str: 13 Int: 9 ...\", \"STR: 13  INT: 9 ...\" or \"Str(13) ...\";\n"
        "                       padded, five zero-padded stats and the question on one line,\n"
        "                       \"Str 14 Int 15 Wis 11 Dex 08 Con 15   Keep? (Y/N) \", lines\n"
        "                       ending LF CR; ten, ten stats 20-100 with their potentials\n"
        "                       over five lines, \"Strength (ST): 32( 95)   Constitution ...\",\n"
        "                       a legend line and \"Are you happy with these attributes?\"\n"
        "  --answers REROLL,ACCEPT\n"
        "                       the answers that reroll and keep a roll (default n,y); other\n"
        "                       words are asked for by name and y or n is refused, e.g.\n"
        "                       --answers reroll,accept\n"
        "  --keep-after N       after N rerolls keep the next roll without asking and ask\n"
        "                       \"Customize (Y/N)? \"\n"
        "  --hang-up-after N    after N rerolls say farewell and hang up\n"
        "                       (with either, a line before each roll counts the rerolls\n"
        "                       left: \"You have 8 re-rolls remaining.\")\n"
        "  --no-count           leave that line out, as some servers do\n"
        "  --chatter            send a line of ordinary text before every stat line\n"
        "  --colour [16|256]    colour the greeting, the prompts and the stat lines with ANSI\n"
        "                       codes, in 16 colours (the default) or xterm's 256\n"
        "  --latin1             send the texts in Latin-1 rather than UTF-8\n"
        "  --telnet             speak telnet: negotiate options at the greeting, ask for a\n"
        "                       password with the client's echo off, end prompts with GA\n"
        "  --no-ga              with --telnet, no GA after prompts\n"
        "  --lf-cr              end lines with LF CR instead of CR LF\n"
        "  --sequence LIST      scripted rolls first, e.g. \"13,9,12,15,11,10;18,18,18,18,18,18\"\n"
        "  --pause-ms N         wait N ms before each stat line (default 0)\n"
        "  --split              send each stat line in two writes\n"
        "  --split-delay-ms N   delay between the two writes (default 20)\n"
        "  --close-mid-line K   after K answered rolls send half a stat line and hang up\n"
        "  --rolls N            after N answered rolls report the rate and hang up\n"
        "  --flood N            after the greeting send ordinary lines as fast as the client\n"
        "                       takes them, a stat line after every N; with --rolls, stop\n"
        "                       after that many stat lines and report the answers\n"
        "  --transcript FILE    append every byte received from clients to FILE\n"
        "  --roll-log FILE      append the values of every roll sent to FILE, one line per\n"
        "                       roll in the order shown, e.g. \"13,9,12,15,11,10\" (padded: five;\n"
        "                       ten: the ten values, ';', the ten potentials); \" kept\" ends\n"
        "                       the line of a roll kept by --keep-after\n"
        "  --tls CERT KEY       speak TLS with the certificate (chain) and key in the PEM\n"
        "                       files CERT and KEY; the game goes on inside it as before\n"
        "  --help               show this text\n");
    return text;
}

// Each pass of the loop handles one option and may consume the words after it; the first error
// returns at once, leaving result.options filled only up to that option.
ParsedOptions parseOptions(const std::vector<std::string_view>& args) {
    ParsedOptions result;
    ServerOptions& o = result.options;
    bool once = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> inlineValue;
        // Only words starting with "--" are split, at the first '=': "--port=80" gives the name
        // "--port" and the value "80", and "--sequence=1,2,3,4,5,6" keeps everything after that
        // '='.
        if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        // Returns a copy of result with the error set, so each branch can end parsing with return
        // fail(...).
        const auto fail = [&](std::string message) {
            result.error = std::move(message);
            return result;
        };
        // Bare switches reject an inline value: "--once=1" matches none of the branches and is
        // reported as an unknown option.
        const auto flag = [&]() { return !inlineValue.has_value(); };
        std::optional<std::string_view> value;
        // A value taken from the next word is consumed even if it looks like an option, so "--port
        // --once" fails on the value "--once" rather than reading --once as a switch.
        const auto takeValue = [&]() -> bool {
            if (inlineValue) {
                value = inlineValue;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return false;
            }
            return true;
        };
        const auto number = [&](long long min, long long max) -> std::optional<long long> {
            if (!takeValue()) {
                return std::nullopt;
            }
            return parseNumber(*value, min, max);
        };
        // The message quotes the value only when one was taken, so a missing value reads just "bad
        // or missing value for --port".
        const auto badValue = [&]() {
            return fail("bad or missing value for " + std::string(name) +
                        (value ? ": '" + std::string(*value) + "'" : std::string()));
        };

        if (name == "--help" && flag()) {
            result.help = true;
        } else if (name == "--once" && flag()) {
            once = true;
        } else if (name == "--no-count" && flag()) {
            o.session.countLeft = false;
        } else if (name == "--chatter" && flag()) {
            o.session.chatter = true;
        } else if (name == "--colour") {
            // The mode is optional: a following 16 or 256 is taken as it.
            if (!inlineValue && i + 1 < args.size() && parseColour(args[i + 1])) {
                inlineValue = args[++i];
            }
            const auto colour = inlineValue ? parseColour(*inlineValue) : Colour::Basic16;
            if (!colour) {
                value = inlineValue;
                return badValue();
            }
            o.session.colour = *colour;
        } else if (name == "--latin1" && flag()) {
            o.session.latin1 = true;
        } else if (name == "--telnet" && flag()) {
            o.session.telnet = true;
        } else if (name == "--no-ga" && flag()) {
            o.session.goAhead = false;
        } else if (name == "--lf-cr" && flag()) {
            o.session.lineEnd = "\n\r";
        } else if (name == "--split" && flag()) {
            o.split = true;
        } else if (name == "--port") {
            const auto n = number(0, 65535);
            if (!n) {
                return badValue();
            }
            o.port = static_cast<std::uint16_t>(*n);
        } else if (name == "--bind") {
            if (!takeValue()) {
                return badValue();
            }
            o.bind = *value == "localhost" ? "127.0.0.1" : std::string(*value);
            if (!isNumericAddress(o.bind)) {
                return badValue();
            }
        } else if (name == "--max-connections") {
            const auto n = number(1, kMaxCount);
            if (!n) {
                return badValue();
            }
            o.maxConnections = *n;
        } else if (name == "--seed") {
            // The full 32-bit range is allowed, so any value of std::uint32_t can be given as a
            // seed.
            const auto n = number(0, std::numeric_limits<std::uint32_t>::max());
            if (!n) {
                return badValue();
            }
            o.seed = static_cast<std::uint32_t>(*n);
        } else if (name == "--dice") {
            const auto dice = takeValue() ? parseDice(*value) : std::nullopt;
            if (!dice) {
                return badValue();
            }
            o.dice = *dice;
        } else if (name == "--format") {
            const auto format = takeValue() ? parseFormat(*value) : std::nullopt;
            if (!format) {
                return badValue();
            }
            o.session.format = *format;
        } else if (name == "--sequence") {
            auto rolls = takeValue() ? parseSequence(*value) : std::nullopt;
            if (!rolls) {
                return badValue();
            }
            o.sequence = std::move(*rolls);
        } else if (name == "--pause-ms") {
            const auto n = number(0, kMaxDelayMs);
            if (!n) {
                return badValue();
            }
            o.pauseMs = static_cast<int>(*n);
        } else if (name == "--split-delay-ms") {
            const auto n = number(0, kMaxDelayMs);
            if (!n) {
                return badValue();
            }
            o.splitDelayMs = static_cast<int>(*n);
        } else if (name == "--close-mid-line") {
            // Zero is allowed here and for --keep-after, while --rolls, --flood, --hang-up-after
            // and --max-connections need at least 1.
            const auto n = number(0, kMaxCount);
            if (!n) {
                return badValue();
            }
            o.session.closeMidLine = *n;
        } else if (name == "--rolls") {
            const auto n = number(1, kMaxCount);
            if (!n) {
                return badValue();
            }
            o.session.rollLimit = *n;
        } else if (name == "--flood") {
            const auto n = number(1, kMaxCount);
            if (!n) {
                return badValue();
            }
            o.floodEvery = *n;
        } else if (name == "--answers") {
            if (!takeValue()) {
                return badValue();
            }
            // Split at the first comma: "reroll,accept" gives two words, "y" alone leaves the
            // accept word empty and so fails, and "a,b,c" fails because the accept word "b,c"
            // holds a comma.
            const auto comma = value->find(',');
            const std::string_view reroll = value->substr(0, comma);
            const std::string_view accept =
                comma == std::string_view::npos ? std::string_view() : value->substr(comma + 1);
            const auto word = [](std::string_view w) {
                // A word is any run of bytes above space other than ',' and DEL; bytes of 0x80 and
                // above pass because the comparison is on unsigned char.
                return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) {
                    return static_cast<unsigned char>(c) > ' ' && c != ',' && c != 0x7F;
                });
            };
            std::string lowerReroll(reroll), lowerAccept(accept);
            for (std::string* w : {&lowerReroll, &lowerAccept}) {
                std::transform(w->begin(), w->end(), w->begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            }
            // The two words are compared without case, so "Y,y" is refused, but each is stored
            // with the case it was given.
            if (!word(reroll) || !word(accept) || lowerReroll == lowerAccept) {
                return badValue();
            }
            o.session.rerollAnswer = std::string(reroll);
            o.session.acceptAnswer = std::string(accept);
        } else if (name == "--keep-after") {
            const auto n = number(0, kMaxCount);
            if (!n) {
                return badValue();
            }
            o.session.keepAfter = *n;
        } else if (name == "--hang-up-after") {
            const auto n = number(1, kMaxCount);
            if (!n) {
                return badValue();
            }
            o.session.hangUpAfter = *n;
        } else if (name == "--transcript") {
            if (!takeValue() || value->empty()) {
                return badValue();
            }
            o.transcript = std::string(*value);
        } else if (name == "--tls") {
            // Two values: the certificate file, then the key file.
            if (inlineValue || i + 2 >= args.size() || args[i + 1].empty() || args[i + 2].empty()) {
                return fail("--tls takes two values: CERT KEY");
            }
            o.tlsCertificate = std::string(args[++i]);
            o.tlsKey = std::string(args[++i]);
        } else if (name == "--roll-log") {
            if (!takeValue() || value->empty()) {
                return badValue();
            }
            o.rollLog = std::string(*value);
        } else {
            // Any word that is not an option, a bare argument included, ends parsing here.
            return fail("unknown option: " + std::string(args[i]));
        }
    }

    // The padded format is the shape of a server whose lines end LF CR.
    if (o.session.format == StatFormat::Padded) {
        // Done after the loop so that padded lines end LF CR whether or not --lf-cr was given and
        // wherever --format stood.
        o.session.lineEnd = "\n\r";
    }
    // --once lowers any larger --max-connections to 1 in either order, and gives 1 when none was
    // set.
    if (once && (o.maxConnections == 0 || o.maxConnections > 1)) {
        o.maxConnections = 1;
    }
    return result;
}

}  // namespace quenlith::demo
