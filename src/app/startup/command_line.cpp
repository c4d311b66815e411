#include "app/startup/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// The options QGuiApplication and QApplication take from the command line themselves; they
/// pass through untouched and stay out of the help.
constexpr std::array<std::string_view, 13> kQtOptionsWithValue {"platform",        "platformpluginpath",
                                                                "platformtheme",   "plugin",
                                                                "qwindowgeometry", "qwindowicon",
                                                                "qwindowtitle",    "display",
                                                                "geometry",        "style",
                                                                "stylesheet",      "session",
                                                                "qmljsdebugger"};
constexpr std::array<std::string_view, 5> kQtFlags {"reverse", "widgetcount", "nograb", "dograb", "sync"};

QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void AddQtOptions(QCommandLineParser& parser)
{
    for (const std::string_view name : kQtOptionsWithValue) {
        QCommandLineOption option(FromView(name));
        option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const std::string_view name : kQtFlags) {
        QCommandLineOption option(FromView(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

/// The usage names the program, which Qt takes from the application object; none runs yet, so a
/// core one (which needs no display) stands in while the text is made.
std::string HelpText(const QCommandLineParser& parser, std::string program)
{
    if (QCoreApplication::instance() != nullptr) {
        return parser.helpText().toStdString();
    }
    int count = 1;
    std::array<char*, 2> only {program.data(), nullptr};
    const QCoreApplication core(count, only.data());
    return parser.helpText().toStdString();
}

fs::path Absolute(const fs::path& path)
{
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal();
}

/// The files as the arguments spelled them. A file name is bytes, which need not be valid in the
/// locale's encoding, and the parser's text of such a name would open nothing; so each parsed
/// file takes the bytes of the next argument, in order, that reads as the same text.
std::vector<fs::path> FileArguments(const QStringList& files, std::span<char* const> arguments)
{
    std::vector<fs::path> paths;
    std::size_t next = 1;
    for (const QString& file : files) {
        while (next < arguments.size() && QString::fromLocal8Bit(arguments[next]) != file) {
            ++next;
        }
        paths.push_back(
            Absolute(next < arguments.size() ? fs::path(arguments[next++]) : fs::path(file.toStdString())));
    }
    return paths;
}

}  // namespace

CZM_CommandLine ParseCommandLine(std::span<char* const> arguments, std::string_view version)
{
    QCommandLineParser parser;
    // Qt's own options are single words after one dash (-platform xcb), not bundled letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Marlo lays out designs and cuts them on vinyl and craft cutters."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows these options and exits."));
    const QCommandLineOption showVersion({QStringLiteral("v"), QStringLiteral("version")},
                                         QStringLiteral("Shows the version and exits."));
    parser.addOption(help);
    parser.addOption(showVersion);
    AddQtOptions(parser);
    parser.addPositionalArgument(
        QStringLiteral("files"),
        QStringLiteral("Projects to open and drawings or pictures to import, in this order."),
        QStringLiteral("[files...]"));

    QStringList list;
    for (char* argument : arguments) {
        list.append(QString::fromLocal8Bit(argument));
    }
    const fs::path program = arguments.empty() ? fs::path("marlo") : fs::path(arguments.front()).filename();

    CZM_CommandLine result;
    if (!parser.parse(list)) {
        result.action = CZM_CommandLine::Action::Error;
        result.text = program.native() + ": " + parser.errorText().toStdString() + "\nTry '"
            + program.native() + " --help' for the options.\n";
        return result;
    }
    if (parser.isSet(help)) {
        result.action = CZM_CommandLine::Action::Help;
        result.text = HelpText(parser, program.native());
        return result;
    }
    if (parser.isSet(showVersion)) {
        result.action = CZM_CommandLine::Action::Version;
        result.text = "Marlo " + std::string(version) + "\n";
        return result;
    }
    result.files = FileArguments(parser.positionalArguments(), arguments);
    return result;
}
