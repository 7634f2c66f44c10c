#include "shell/commandline.h"

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string_view>

namespace krx {
namespace {

const char kUsage[] =
    "Usage: kestrix [OPTION]...\n"
    "Keeps the records of meetings: details, agenda, attendees, minutes and todos.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -v, --version  print the version and exit\n"
    "\n"
    "Qt's standard options (-platform, -style, -reverse, ...) are accepted too.\n"
    "The meeting folder is chosen in the program, on first start and in Preferences.\n";

// Qt's standard options that take a value, as "-name value" or "-name=value".
constexpr std::string_view kQtValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle", "session", "display", "name", "geometry",
    "style", "stylesheet", "title", "icon"};
// ...and those that stand alone (or carry their value after "=").
constexpr std::string_view kQtFlagOptions[] = {
    "reverse", "widgetcount", "nograb", "dograb", "sync", "qmljsdebugger", "fontengine"};

template <std::size_t N>
bool Contains(const std::string_view (&names)[N], std::string_view name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

int Fail(std::ostream& err, const std::string& message) {
    err << "kestrix: " << message << "\nTry 'kestrix --help' for more information.\n";
    return 2;
}

}  // namespace

std::optional<int> HandleCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                     std::ostream& err) {
    // --help and --version win wherever they stand, as in most programs.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        }
        if (arg == "--version" || arg == "-v") {
            out << "kestrix " << KRX_VERSION << '\n';
            return 0;
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 2 || arg[0] != '-') {
            // Nothing is opened from the command line: the meetings live in
            // the working folder. Saying so beats silently ignoring it.
            return Fail(err, "unexpected argument '" + arg + "'");
        }
        // Qt takes its options with one dash or two.
        std::string_view name(arg);
        name.remove_prefix(name.rfind("--", 0) == 0 ? 2 : 1);
        const std::size_t equals = name.find('=');
        const bool hasValue = equals != std::string_view::npos;
        if (hasValue) name = name.substr(0, equals);
        if (Contains(kQtFlagOptions, name)) continue;
        if (!Contains(kQtValueOptions, name)) return Fail(err, "unknown option '" + arg + "'");
        if (hasValue) continue;
        if (i + 1 == args.size()) return Fail(err, "option '" + arg + "' needs a value");
        ++i;
    }
    return std::nullopt;
}

}  // namespace krx
