// Start-up as a returning user sees it, and how the window answers while a large library is indexed
// for the first time.
//
// Start-up: the real executable starts on a virtual display of the benchmark's own (Xvfb) as a
// returning user (past the introduction, photo access given), and the time from starting the process
// to the window's pixels showing the home screen's header is read from outside, from the display. On
// a library of 2,000 and one of 50,000 photos, with the library's index in place (warm), in place but
// with it and the photos dropped from the page cache (evicted, as after a reboot: posix_fadvise on
// each file, so the rest of the machine keeps its cache) and to be built from nothing (cold). The bounds, in the same run: the same executable on an empty photo
// folder, and a bare window of the same size drawn once by this program (which links the same
// libraries) through the same renderer.
//
// Answers: the application runs in this program's own window on a 50,000-photo library whose index is
// built from nothing; synthetic wheel steps and taps arrive on the drawer meanwhile (see
// MainLoopAnswers), and the same figures once the library is idle are the bound.
//
// The libraries are the ones the photo-library benchmark generates and keeps in its cache folder
// ($XDG_CACHE_HOME, else ~/.cache, /kasels-photos-bench): run `photos_library_bench 2000 50000` once.
//
// Run: build/bench/startup/startup_bench [--cache folder] [--runs n]
#include "bench/startup/MainLoopAnswers.h"
#include "bench/startup/WindowPixels.h"
#include "bench/support/BenchLibrary.h"
#include "bench/support/BenchRun.h"
#include "core/Startup/AppDelegate.h"
#include "home/MainStoryboard.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/shell/SDLScreen.h"
#include "platform/shell/UIApplicationMain.h"
#include "settings/MainStoryboard.h"
#include "split/MainStoryboard.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using BenchSupport::secondsSince;
using StartupBench::PixelRows;

namespace {

// The window at scale 1, and the home screen's header below the status bar (whose clock changes).
constexpr int windowWidth = 390, windowHeight = 844;
constexpr int headerTop = 47, headerRows = 115;
constexpr double patienceSeconds = 30;

struct Program {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
};

// Started with its output dropped; the process id.
pid_t start(const Program& program)
{
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        auto equals = text.find('=');
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (auto& [name, value] : program.environment)
        variables[name] = value;
    std::vector<std::string> texts;
    for (auto& [name, value] : variables)
        texts.push_back(name + "=" + value);
    std::vector<char*> environment, arguments;
    for (auto& text : texts)
        environment.push_back(text.data());
    environment.push_back(nullptr);
    auto argumentTexts = program.arguments;
    for (auto& argument : argumentTexts)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int failed = posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        std::fprintf(stderr, "cannot start %s\n", arguments[0]);
        std::exit(1);
    }
    return child;
}

void stop(pid_t child)
{
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
}

// ---- The virtual display ---------------------------------------------------------------------

class VirtualDisplay {
public:
    VirtualDisplay()
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            std::exit(1);
        Program server { { "/usr/bin/Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0",
                             "500x900x24", "-nolisten", "tcp" },
            {} };
        m_server = start(server);
        close(pipeEnds[1]);
        char number[16] = {};
        auto length = read(pipeEnds[0], number, sizeof number - 1);
        close(pipeEnds[0]);
        if (length <= 0) {
            std::fprintf(stderr, "Xvfb did not start (install the xvfb package)\n");
            std::exit(1);
        }
        m_name = ":" + std::string(number, static_cast<std::size_t>(length - (number[length - 1] == '\n')));
    }
    ~VirtualDisplay() { stop(m_server); }
    const std::string& name() const { return m_name; }

private:
    pid_t m_server { 0 };
    std::string m_name;
};

// ---- Sandboxes ---------------------------------------------------------------------------------

// Past the introduction, with photo access given through the library's own prompt (answered by a
// scripted policy) while it looked at an empty folder, so no photo is indexed yet.
void makeReturningUser(const fs::path& home, const fs::path& emptyFolder)
{
    fs::create_directories(emptyFolder);
    BenchSupport::inChildProcess({ { "KASELS_HOME", home }, { "KASELS_PHOTO_LIBRARY", emptyFolder } }, [] {
        Foundation::UserDefaults::standard().setBool("INTRO", true);
        return BenchSupport::grantPhotoAccess(60) ? 0 : 1;
    });
}

// The library's index built in full, as a run of the application would leave it.
void indexLibrary(const fs::path& home, const fs::path& library)
{
    BenchSupport::inChildProcess({ { "KASELS_HOME", home }, { "KASELS_PHOTO_LIBRARY", library } },
        [] { return Photos::PHPhotoLibrary::sharedPhotoLibrary()->waitUntilOpen(600) ? 0 : 1; });
}

void copyFolder(const fs::path& from, const fs::path& to)
{
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

// ---- Start-up ------------------------------------------------------------------------------

struct Case {
    std::string name;
    Program program;
    // Done before each run, outside its time.
    std::function<void()> prepare;
    const PixelRows* shown { nullptr };
    std::vector<double> seconds {};
};

// The header rows once they have stood still for a second: what the measured runs wait for.
PixelRows settledHeader(StartupBench::WindowPixels& display, const Program& program)
{
    pid_t child = start(program);
    auto begin = Clock::now();
    PixelRows last;
    auto lastChange = Clock::now();
    while (secondsSince(begin) < patienceSeconds) {
        auto rows = display.rows(windowWidth, windowHeight, headerTop, headerRows);
        if (rows && *rows != last) {
            last = *rows;
            lastChange = Clock::now();
        }
        if (!last.isEmpty() && secondsSince(lastChange) > 1 && secondsSince(begin) > 3)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop(child);
    return last;
}

// Seconds from starting the program to its window showing `shown`; negative when it never does.
double timeToShow(StartupBench::WindowPixels& display, const Program& program, const PixelRows& shown)
{
    while (display.anyWindowShown())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto begin = Clock::now();
    pid_t child = start(program);
    double seconds = -1;
    while (secondsSince(begin) < patienceSeconds) {
        auto rows = display.rows(windowWidth, windowHeight, headerTop, headerRows);
        if (rows && *rows == shown) {
            seconds = secondsSince(begin);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    stop(child);
    return seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// ---- Modes this program is started in ------------------------------------------------------

// A window of the application's size, cleared once through the renderer the application uses, shown
// until the program is ended.
int showBareWindow()
{
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    auto* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
        windowHeight, SDL_WINDOW_ALLOW_HIGHDPI);
    auto* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer)
        return 1;
    SDL_SetRenderDrawColor(renderer, 90, 120, 160, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    for (SDL_Event event; SDL_WaitEvent(&event) && event.type != SDL_QUIT;) { }
    return 0;
}

void printAnswers(
    FILE* report, const char* title, const StartupBench::Answers& answers, const StartupBench::Answers& bound)
{
    using StartupBench::milliseconds;
    auto line = [&](const char* what, const std::vector<double>& measured, const std::vector<double>& idle) {
        std::fprintf(report,
            "    %-22s median %6.1f ms (idle %5.1f, x%.1f), 95%% %6.1f ms (idle %5.1f, x%.1f), "
            "longest %6.1f ms (idle %5.1f); %zu answers\n",
            what, milliseconds(measured, 0.5), milliseconds(idle, 0.5),
            milliseconds(measured, 0.5) / std::max(milliseconds(idle, 0.5), 1e-3),
            milliseconds(measured, 0.95), milliseconds(idle, 0.95),
            milliseconds(measured, 0.95) / std::max(milliseconds(idle, 0.95), 1e-3),
            milliseconds(measured, 1), milliseconds(idle, 1), measured.size());
    };
    std::fprintf(report, "  %s\n", title);
    line("a wheel step drawn:", answers.wheelSteps, bound.wheelSteps);
    line("a tap answered:", answers.taps, bound.taps);
    line("the main queue:", answers.mainQueue, bound.mainQueue);
}

// The application in this process's window, with its main loop turned here; the library must be one
// never indexed. Runs until the first index is done, then as long again (3 to 10 s) on the idle library.
int measureAnswers()
{
    // The application's console lines would bury the figures.
    FILE* report = fdopen(dup(STDOUT_FILENO), "w");
    std::fflush(stdout);
    std::freopen("/dev/null", "w", stdout);
    Kasels::registerSplitScenes();
    Kasels::registerHomeScenes();
    Kasels::registerSettingsScenes();
    char name[] = "kasels";
    char* arguments[] = { name, nullptr };
    auto begin = Clock::now();
    auto screen = Shell::launchInWindow(1, arguments, [] { return Kasels::AppDelegate::create(); });
    if (!screen)
        return 1;
    auto launched = secondsSince(begin);
    auto library = Photos::PHPhotoLibrary::sharedPhotoLibrary();
    StartupBench::Answers indexing, idle;
    StartupBench::MainLoopAnswers answers(*screen, &indexing);
    while (!library->waitUntilOpen(0) && secondsSince(begin) < 600)
        answers.step();
    auto indexed = secondsSince(begin);
    answers.setPhase(&idle);
    auto idleBegin = Clock::now();
    while (secondsSince(idleBegin) < std::clamp(indexed, 3.0, 10.0))
        answers.step();
    std::fprintf(report,
        "  launched in the window in %.3f s; the first index of the library done after %.1f s\n", launched,
        indexed);
    printAnswers(report,
        "while the library is indexed for the first time, beside the same library idle:", indexing, idle);
    std::fclose(report);
    return 0;
}

fs::path generatedLibrary(const fs::path& cache, int size)
{
    auto library = cache / fmt::format("library-{}", size);
    if (!fs::exists(library / ".complete")) {
        std::fprintf(stderr, "%s is missing: run photos_library_bench %d once to generate it\n",
            library.c_str(), size);
        std::exit(1);
    }
    return library;
}

} // namespace

int main(int argc, char** argv)
{
    fs::path cache = BenchSupport::generatedLibrariesCache();
    int runs = 7;
    for (int index = 1; index < argc; ++index) {
        std::string argument = argv[index];
        if (argument == "--bare-window")
            return showBareWindow();
        if (argument == "--cache" && index + 1 < argc)
            cache = argv[++index];
        else if (argument == "--runs" && index + 1 < argc)
            runs = std::max(1, std::atoi(argv[++index]));
    }
    auto small = generatedLibrary(cache, 2000), large = generatedLibrary(cache, 50000);
    auto work = cache / "startup";
    fs::remove_all(work);
    auto empty = work / "empty-library";
    auto returning = work / "returning-user";
    makeReturningUser(returning, empty);

    VirtualDisplay display;
    StartupBench::WindowPixels pixels(display.name());
    std::map<std::string, std::string> common { { "DISPLAY", display.name() },
        { "KASELS_WINDOW_SCALE", "1" } };
    auto application = [&](const fs::path& home, const fs::path& library) {
        auto environment = common;
        environment["KASELS_HOME"] = home;
        environment["KASELS_PHOTO_LIBRARY"] = library;
        return Program { { KASELS_EXECUTABLE }, environment };
    };
    auto self = fs::read_symlink("/proc/self/exe");

    // The first start makes the rest of a returning user's sandbox (the application's own database)
    // and shows the header every later start must reach.
    auto header = settledHeader(pixels, application(returning, empty));
    auto bareWindow = settledHeader(pixels, Program { { self, "--bare-window" }, common });
    if (header.isEmpty() || bareWindow.isEmpty()) {
        std::fprintf(stderr, "the window never showed\n");
        return 1;
    }
    std::vector<Case> cases;
    cases.push_back(
        { "a bare window of the same size", Program { { self, "--bare-window" }, common }, {}, &bareWindow });
    auto emptyHome = work / "home-empty";
    copyFolder(returning, emptyHome);
    cases.push_back({ "an empty photo folder", application(emptyHome, empty), {}, &header });
    for (auto& [size, library] : { std::pair { 2000, small }, std::pair { 50000, large } }) {
        auto warm = work / fmt::format("home-{}-warm", size), cold = work / fmt::format("home-{}-cold", size);
        copyFolder(returning, warm);
        indexLibrary(warm, library);
        cases.push_back(
            { fmt::format("{} photos, index warm", size), application(warm, library), {}, &header });
        cases.push_back({ fmt::format("{} photos, index evicted", size), application(warm, library),
            [=] {
                BenchSupport::evictFromPageCache(warm / "Library" / "Photos");
                BenchSupport::evictFromPageCache(library);
            },
            &header });
        cases.push_back({ fmt::format("{} photos, index cold", size), application(cold, library),
            [=] { copyFolder(returning, cold); }, &header });
    }

    std::printf("start-up of %s to the home screen's header drawn, as a returning user (median of %d):\n",
        KASELS_EXECUTABLE, runs);
    for (int run = 0; run < runs; ++run) {
        for (auto& each : cases) {
            if (each.prepare)
                each.prepare();
            each.seconds.push_back(timeToShow(pixels, each.program, *each.shown));
        }
    }
    double bare = median(cases[0].seconds), emptyFolder = median(cases[1].seconds);
    for (auto& each : cases) {
        auto missed = std::count_if(each.seconds.begin(), each.seconds.end(), [](double s) { return s < 0; });
        std::printf(
            "  %-32s %.3f s (fastest %.3f s)  x%.2f of the bare window, x%.2f of the empty folder%s\n",
            each.name.c_str(), median(each.seconds),
            *std::min_element(each.seconds.begin(), each.seconds.end()), median(each.seconds) / bare,
            median(each.seconds) / emptyFolder,
            missed ? fmt::format(" ({} runs never showed it)", missed).c_str() : "");
    }

    std::printf("answers of the window's main loop on %d photos:\n", 50000);
    auto fresh = work / "home-answers";
    copyFolder(returning, fresh);
    auto environment = common;
    environment["KASELS_HOME"] = fresh;
    environment["KASELS_PHOTO_LIBRARY"] = large;
    return BenchSupport::inChildProcess(environment, [] { return measureAnswers(); });
}
