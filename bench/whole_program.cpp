// The whole program as a user meets it: rere, the plain C reference and,
// where installed, dialog and whiptail as peers, each started on an 80x25
// pseudo-terminal, again and again, their runs interleaved so that a slow
// moment of the machine hits them all alike. Prints one table; no figure
// makes it fail.
//
// How each figure is taken:
// - A burst of output ends when nothing more has come for the quiet time
//   (50 ms by default); its time is that of its last byte, so the quiet
//   time itself is never counted. A frame written in one write() arrives
//   within microseconds, far inside the quiet time, while no program here
//   pauses that long in the middle of a paint once its query is answered;
//   unlike waiting for a known last cell, this works for the peers too.
// - First paint: from just before the fork to the last byte of the first
//   burst, with rere's cursor position query answered at once.
// - A key: from just before its bytes are written to the last byte of the
//   burst that answers it.
// - Idle: CPU (utime+stime of /proc/PID/stat, and the nanosecond run time
//   of /proc/PID/schedstat) and context switches (voluntary + involuntary
//   of /proc/PID/status) over the idle window, and peak memory (VmHWM) at
//   its end, just before ESC.
// - ESC to exit: from writing the lone ESC to the terminal's hang-up. rere
//   waits 30 ms to tell a lone ESC from the start of a sequence, and that
//   wait is part of its figure.
// - Write calls and idle system calls come from separate runs under
//   `strace -f -ttt`: each call is put in the phase during which it was
//   entered, by its wall-clock time against the moments the benchmark
//   wrote each key. Those runs are slowed by the tracing and give no times.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/process_figures.h"
#include "bench/pty_program.h"
#include "bench/summary.h"
#include "bench/syscall_log.h"
#include "bench/text_table.h"

namespace bench {
namespace {

using namespace std::chrono_literals;
using WallClock = std::chrono::system_clock;

struct Options {
    int runs = 20;
    int tracedRuns = 3;
    int idleSeconds = 3;
    int quietMilliseconds = 50;
    std::string rere = RERE_BINARY;
    std::string reference = REFERENCE_BINARY;
    bool peers = true;
};

struct Key {
    const char* name;
    const char* bytes;
};

// In the order sent. rere reduces a key to its last character, so PgUp
// (scan code 0x49, "I") opens topic I, the walkthrough, over page C; the
// lone ESC then takes it back to the menu, and the main loop, where the
// final ESC ends the program.
constexpr Key space{"space", " "};
constexpr Key letterC{"c", "c"};
constexpr Key pageUp{"PgUp", "\x1b[5~"};
constexpr Key walkthroughEscape{"ESC on walkthrough", "\x1b"};
constexpr const Key* allKeys[] = {&space, &letterC, &pageUp, &walkthroughEscape};

struct Subject {
    std::string name;
    std::vector<std::string> argv;
    std::vector<const Key*> keys;
};

const std::vector<std::string> environment = {"TERM=xterm", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                              "PATH=/usr/bin:/bin"};

// A program that has not written its first byte by then counts as broken;
// a key with no answer by then counts as unanswered.
constexpr auto startLimit = 5000ms;
constexpr auto answerLimit = 500ms;
constexpr auto exitLimit = 3000ms;

// One figure of one program, one sample per run.
using Samples = std::map<std::string, std::vector<double>>;

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double wallSeconds() {
    return std::chrono::duration<double>(WallClock::now().time_since_epoch()).count();
}

std::optional<std::string> findInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= directories.size()) {
        const std::size_t end = std::min(directories.find(':', start), directories.size());
        const std::string candidate = directories.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// Moments of one traced run, in wall-clock seconds as strace prints them.
struct Phases {
    std::vector<double> keySent;
    double idleFrom = 0;
    double idleTo = 0;
};

class Bench {
public:
    Bench(Options options, std::optional<std::string> strace)
        : options_(std::move(options)), strace_(std::move(strace)) {}

    void timedRun(const Subject& subject);
    void tracedRun(const Subject& subject);
    Samples& samples(const std::string& subject) { return samples_[subject]; }

private:
    std::chrono::milliseconds quiet() const {
        return std::chrono::milliseconds(options_.quietMilliseconds);
    }
    std::chrono::milliseconds idle() const { return std::chrono::seconds(options_.idleSeconds); }

    Options options_;
    std::optional<std::string> strace_;
    std::map<std::string, Samples> samples_;
};

void Bench::timedRun(const Subject& subject) {
    Samples& figures = samples_[subject.name];
    PtyProgram program(subject.argv, environment, {});
    const Burst paint = program.takeBurst(startLimit, quiet());
    if (!paint.lastByteAt) {
        std::fprintf(stderr, "%s: no output within %lld ms\n", subject.name.c_str(),
                     static_cast<long long>(startLimit.count()));
        return;
    }
    figures["paint.ms"].push_back(milliseconds(*paint.lastByteAt - program.startedAt()));
    figures["paint.bytes"].push_back(static_cast<double>(paint.bytes));

    for (const Key* key : subject.keys) {
        const Clock::time_point sent = Clock::now();
        program.type(key->bytes);
        const Burst answer = program.takeBurst(answerLimit, quiet());
        if (answer.lastByteAt) {
            figures[std::string(key->name) + ".ms"].push_back(milliseconds(*answer.lastByteAt - sent));
        }
        figures[std::string(key->name) + ".bytes"].push_back(static_cast<double>(answer.bytes));
        if (answer.hungUp) {
            std::fprintf(stderr, "%s: ended after %s\n", subject.name.c_str(), key->name);
            return;
        }
    }

    const auto before = readProcessFigures(program.pid());
    const Burst idle = program.takeFor(this->idle());
    const auto after = readProcessFigures(program.pid());
    if (before && after) {
        figures["idle.cpu"].push_back(after->cpuMilliseconds - before->cpuMilliseconds);
        if (before->runMicroseconds && after->runMicroseconds) {
            figures["idle.run"].push_back(*after->runMicroseconds - *before->runMicroseconds);
        }
        figures["idle.switches"].push_back(
            static_cast<double>(after->contextSwitches - before->contextSwitches));
        figures["memory"].push_back(static_cast<double>(after->peakKibibytes));
    }
    figures["idle.bytes"].push_back(static_cast<double>(idle.bytes));

    const Clock::time_point escapeSent = Clock::now();
    program.type("\x1b");
    if (const auto hungUp = program.waitForHangup(exitLimit)) {
        figures["exit.ms"].push_back(milliseconds(*hungUp - escapeSent));
    }
    program.finish();
}

void Bench::tracedRun(const Subject& subject) {
    if (!strace_) return;
    char logPath[] = "/tmp/rere-bench-strace-XXXXXX";
    const int logFd = ::mkstemp(logPath);
    if (logFd < 0) return;
    ::close(logFd);

    std::vector<std::string> argv = {*strace_, "-f", "-ttt", "-qq", "-o", logPath, "--"};
    argv.insert(argv.end(), subject.argv.begin(), subject.argv.end());
    Phases phases;
    bool ended = false;
    {
        PtyProgram program(argv, environment, {});
        // The tracer itself starts slowly: wait longer for the first byte.
        program.takeBurst(4 * startLimit, quiet());
        for (const Key* key : subject.keys) {
            phases.keySent.push_back(wallSeconds());
            program.type(key->bytes);
            ended = program.takeBurst(answerLimit, quiet()).hungUp;
            if (ended) break;
        }
        if (!ended) {
            phases.idleFrom = wallSeconds();
            program.takeFor(idle());
            phases.idleTo = wallSeconds();
            program.type("\x1b");
            program.waitForHangup(exitLimit);
        }
        program.finish();
    }
    const auto calls = readSyscallLog(logPath);
    ::unlink(logPath);
    if (!calls || ended) return;

    Samples& figures = samples_[subject.name];
    const double firstKeySent = phases.keySent.empty() ? phases.idleFrom : phases.keySent.front();
    figures["paint.writes"].push_back(static_cast<double>(countCalls(*calls, 0, firstKeySent, true)));
    for (std::size_t index = 0; index < subject.keys.size(); ++index) {
        const double until = index + 1 < subject.keys.size() ? phases.keySent[index + 1] : phases.idleFrom;
        figures[std::string(subject.keys[index]->name) + ".writes"].push_back(
            static_cast<double>(countCalls(*calls, phases.keySent[index], until, true)));
    }
    figures["idle.syscalls"].push_back(
        static_cast<double>(countCalls(*calls, phases.idleFrom, phases.idleTo, false)));
}

// ---- the table -------------------------------------------------------------

struct Figure {
    std::string id;
    std::string label;
    int decimals;
    // How rere's figure is judged; none for a figure with no target.
    enum class Target { none, timeRatio, noMoreThanReference, atMostTwo, exactlyOne, zero } target;
};

std::vector<Figure> figureRows(const Options& options) {
    const std::string idle = "idle " + std::to_string(options.idleSeconds) + " s: ";
    std::vector<Figure> list = {
        {"paint.ms",     "first paint: time (ms)",   2, Figure::Target::timeRatio},
        {"paint.bytes",  "first paint: bytes",       0, Figure::Target::noMoreThanReference},
        {"paint.writes", "first paint: write calls", 0, Figure::Target::atMostTwo},
    };
    for (const Key* key : allKeys) {
        const std::string name = key->name;
        // A lone ESC waits out its time-out by design: no time target.
        const bool loneEscape = key == &walkthroughEscape;
        list.push_back({name + ".ms",     name + ": answer time (ms)", 2,
                        loneEscape ? Figure::Target::none : Figure::Target::timeRatio});
        list.push_back({name + ".bytes",  name + ": bytes",            0, Figure::Target::none});
        list.push_back({name + ".writes", name + ": write calls",      0, Figure::Target::exactlyOne});
    }
    list.push_back({"idle.cpu",      idle + "CPU utime+stime (ms)",    0, Figure::Target::zero});
    list.push_back({"idle.run",      idle + "CPU run time (us)",       1, Figure::Target::zero});
    list.push_back({"idle.switches", idle + "context switches",        0, Figure::Target::zero});
    list.push_back({"idle.syscalls", idle + "system calls",            0, Figure::Target::zero});
    list.push_back({"idle.bytes",    idle + "bytes written",           0, Figure::Target::zero});
    list.push_back({"exit.ms",       "ESC to exit (ms)",               2, Figure::Target::none});
    list.push_back({"memory",        "peak memory VmHWM (KiB)",        0, Figure::Target::timeRatio});
    return list;
}

std::string number(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string cell(const std::optional<Summary>& summary, int decimals) {
    if (!summary) return "n/a";
    const std::string median = number(summary->median, decimals);
    const std::string low = number(summary->minimum, decimals);
    const std::string high = number(summary->maximum, decimals);
    if (low == high) return median;
    return median + " [" + low + ".." + high + "]";
}

std::string ratio(const std::optional<Summary>& rere, const std::optional<Summary>& reference) {
    if (!rere || !reference) return "n/a";
    if (reference->median == 0) return rere->median == 0 ? "=" : "n/a";
    return number(rere->median / reference->median, 2) + "x";
}

std::string verdict(const Figure& figure, const std::optional<Summary>& rere,
                    const std::optional<Summary>& reference) {
    using Target = Figure::Target;
    if (figure.target == Target::none) return "";
    if (!rere) return "n/a";
    const auto met = [](bool ok, const char* what) { return std::string(what) + (ok ? " met" : " MISSED"); };
    switch (figure.target) {
    case Target::timeRatio:
        if (!reference || reference->median == 0) return "n/a";
        return met(rere->median <= 1.5 * reference->median, "<=1.5x");
    case Target::noMoreThanReference:
        if (!reference) return "n/a";
        return met(rere->maximum <= reference->minimum, "<=ref");
    case Target::atMostTwo: return met(rere->maximum <= 2, "<=2");
    case Target::exactlyOne: return met(rere->minimum == 1 && rere->maximum == 1, "=1");
    case Target::zero: return met(rere->maximum == 0, "=0");
    case Target::none: break;
    }
    return "";
}

void printTable(Bench& bench, const Options& options, const std::vector<Subject>& subjects,
                bool traced) {
    std::printf("whole program on an 80x25 pseudo-terminal (TERM=xterm, LANG=C.UTF-8)\n");
    std::printf("%d timed runs of each program, interleaved; write and system call counts from %s\n",
                options.runs,
                traced ? (std::to_string(options.tracedRuns) + " runs each under strace -f").c_str()
                       : "nowhere: strace is not installed (n/a)");
    std::printf("a burst ends after %d ms of quiet; cells: median [min..max]\n\n",
                options.quietMilliseconds);

    TextTable table;
    std::vector<std::string> header = {"figure"};
    for (const Subject& subject : subjects) {
        header.push_back(subject.name);
        if (subject.name == "reference") {
            header.push_back("rere/ref");
            header.push_back("rere target");
        }
    }
    table.addRow(header);
    table.addRule();
    for (const Figure& figure : figureRows(options)) {
        std::vector<std::string> row = {figure.label};
        const auto rere = summarize(bench.samples("rere")[figure.id]);
        const auto reference = summarize(bench.samples("reference")[figure.id]);
        for (const Subject& subject : subjects) {
            row.push_back(cell(summarize(bench.samples(subject.name)[figure.id]), figure.decimals));
            if (subject.name == "reference") {
                row.push_back(ratio(rere, reference));
                row.push_back(verdict(figure, rere, reference));
            }
        }
        table.addRow(row);
    }
    table.print(stdout);
    std::printf("\nrere's ESC to exit includes its 30 ms wait that tells a lone ESC from a key's "
                "sequence;\nthe reference takes a read of one ESC byte as the ESC key at once.\n");
    std::printf("targets: times and memory by the medians, byte and call counts by the worst run.\n");
    std::printf("PgUp reduces to \"I\" in rere and opens the walkthrough; rere alone is sent the\n"
                "ESC that leaves it, and the reference would end on it.\n");
    if (options.peers) {
        std::printf("peers show a message box and are not sent the space bar, their OK button.\n");
    }
}

void usage() {
    std::fprintf(stderr,
                 "usage: rere_whole_program [--runs N] [--traced-runs N] [--idle-seconds N]\n"
                 "                          [--quiet-ms N] [--rere PATH] [--reference PATH] [--no-peers]\n");
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int index = 1; index < argc; ++index) {
        const std::string option = argv[index];
        const bool hasValue = index + 1 < argc;
        const auto count = [&](int& into, int least) {
            if (!hasValue) return false;
            into = std::atoi(argv[++index]);
            return into >= least;
        };
        bool ok = true;
        if (option == "--runs") ok = count(options.runs, 1);
        else if (option == "--traced-runs") ok = count(options.tracedRuns, 0);
        else if (option == "--idle-seconds") ok = count(options.idleSeconds, 1);
        else if (option == "--quiet-ms") ok = count(options.quietMilliseconds, 1);
        else if (option == "--rere" && hasValue) options.rere = argv[++index];
        else if (option == "--reference" && hasValue) options.reference = argv[++index];
        else if (option == "--no-peers") options.peers = false;
        else ok = false;
        if (!ok) return std::nullopt;
    }
    return options;
}

int run(int argc, char** argv) {
    const auto options = parseOptions(argc, argv);
    if (!options) {
        usage();
        return 2;
    }
    std::vector<Subject> subjects = {
        {"rere",      {options->rere},      {&space, &letterC, &pageUp, &walkthroughEscape}},
        {"reference", {options->reference}, {&space, &letterC, &pageUp}},
    };
    if (options->peers) {
        for (const char* peer : {"dialog", "whiptail"}) {
            if (const auto path = findInPath(peer)) {
                subjects.push_back({peer,
                                    {*path, "--msgbox", "CHOOSE A LETTER FOR HELP ON TOPIC", "15", "39"},
                                    {&letterC, &pageUp}});
            }
        }
    }
    const auto strace = findInPath("strace");
    Bench bench(*options, strace);

    // Each round starts with another program, so none always follows the
    // same one.
    const std::size_t count = subjects.size();
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    for (int round = 0; round < options->runs; ++round) {
        if (showProgress) std::fprintf(stderr, "\rtimed run %d/%d", round + 1, options->runs);
        for (std::size_t offset = 0; offset < count; ++offset) {
            bench.timedRun(subjects[(static_cast<std::size_t>(round) + offset) % count]);
        }
    }
    if (strace) {
        for (int round = 0; round < options->tracedRuns; ++round) {
            if (showProgress) std::fprintf(stderr, "\rtraced run %d/%d", round + 1, options->tracedRuns);
            for (std::size_t offset = 0; offset < count; ++offset) {
                bench.tracedRun(subjects[(static_cast<std::size_t>(round) + offset) % count]);
            }
        }
    }
    if (showProgress) std::fprintf(stderr, "\r%*s\r", 40, "");
    printTable(bench, *options, subjects, strace.has_value());
    return 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    // A program that dies while the benchmark writes to its terminal must
    // not take the benchmark with it.
    ::signal(SIGPIPE, SIG_IGN);
    return bench::run(argc, argv);
}
