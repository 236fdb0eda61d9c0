// The whole program as a user meets it: rere, the plain C reference linked
// statically (the floor) and dynamically and, where installed, dialog and
// whiptail as peers, each started on an 80x25
// pseudo-terminal that answers the cursor position query at once, again
// and again, their runs interleaved so that a slow moment of the machine
// hits them all alike. Prints one table of figures.
//
// How each figure is taken:
// - A burst of output ends when nothing more has come for the quiet time
//   (50 ms by default); its time is that of its last byte, so the quiet
//   time itself is never counted. A frame written in one write() arrives
//   within microseconds, far inside the quiet time; unlike waiting for a
//   known last cell, this works for the peers too.
// - First paint: from just before the job starts (a launcher forks, and
//   forks the program, as a shell does) to the last byte of the first
//   burst, and the processor time and page faults of the process by then.
//   A key: from just before its bytes are written to the last byte of the
//   burst that answers it.
// - Idle: processor time (/proc/PID/schedstat) and context switches
//   (/proc/PID/status) over the idle window, and peak and present memory
//   (VmHWM, VmRSS) at its end, just before ESC; with --memory, where the
//   resident pages are at that moment (/proc/PID/smaps).
// - Each program file is dropped from the page cache and started once,
//   untimed, before the runs: see page_cache.h.
// - ESC to exit: from writing the lone ESC to the launcher's report of the
//   program's end.
// - System and write calls come from separate runs under `strace -f -ttt`:
//   each call is put in the phase during which it was entered, by its
//   wall-clock time against the moments the benchmark wrote each key. Those
//   runs are slowed by the tracing and give no times.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/page_cache.h"
#include "bench/process_figures.h"
#include "bench/pty_program.h"
#include "bench/resident_pages.h"
#include "bench/summary.h"
#include "bench/syscall_log.h"
#include "bench/text_table.h"

namespace bench {
namespace {

using namespace std::chrono_literals;

struct Options {
    int runs = 20;
    int tracedRuns = 3;
    int idleSeconds = 3;
    int quietMilliseconds = 50;
    std::string rere = RERE_BINARY;
    // Another build of rere, run beside it: a change's effect, measured
    // under the same load.
    std::string baseline;
    std::string reference = REFERENCE_BINARY;
    // Empty where no static C library was found to build it with.
    std::string staticReference = STATIC_REFERENCE_BINARY;
    bool peers = true;
    bool memory = false;
};

struct Key {
    const char* name;
    const char* bytes;
};

// In the order sent. rere reduces a key to its last character, so PgUp
// (scan code 0x49, "I") opens topic I, the walkthrough, over page C; the
// lone ESC then takes it back to the menu, where the final ESC ends the
// program.
constexpr Key space{"space", " "};
constexpr Key letterC{"c", "c"};
constexpr Key pageUp{"PgUp", "\x1b[5~"};
constexpr Key walkthroughEscape{"ESC on walkthrough", "\x1b"};
constexpr const Key* allKeys[] = {&space, &letterC, &pageUp, &walkthroughEscape};

struct Subject {
    std::string name;
    std::vector<std::string> argv;
    std::vector<const Key*> keys;
    // A reference's: the header of the column of rere's ratios to it.
    std::string ratioHeader;
};

const std::vector<std::string> environment = {"TERM=xterm", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                              "PATH=/usr/bin:/bin"};

// A program with no output by then counts as broken; a key with no answer
// by then as unanswered.
constexpr auto startLimit = 5000ms;
constexpr auto answerLimit = 500ms;
constexpr auto exitLimit = 3000ms;

// What one run of a program showed, on the steady clock.
struct Run {
    Clock::time_point startedAt;
    // The same moment on the wall clock, in seconds, as strace prints it.
    double wallStartedAt = 0;
    Burst paint;
    // The process just after its first paint.
    std::optional<ProcessFigures> painted;
    std::vector<Clock::time_point> keySentAt;
    std::vector<Burst> answers;
    // Set only for a run that got through all its keys.
    std::optional<Clock::time_point> idleFrom, idleTo;
    std::optional<ProcessFigures> idleStart, idleEnd;
    std::optional<std::vector<ResidentPart>> resident;
    Burst idle;
    Clock::time_point escapeSentAt;
    std::optional<Clock::time_point> endedAt;

    double wall(Clock::time_point moment) const {
        return wallStartedAt + std::chrono::duration<double>(moment - startedAt).count();
    }
};

Run drive(const std::vector<std::string>& argv, const std::vector<const Key*>& keys,
          const Options& options, std::chrono::milliseconds firstByteLimit) {
    const std::chrono::milliseconds quiet(options.quietMilliseconds);
    Run run;
    run.wallStartedAt =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    PtyProgram program(argv, environment);
    run.startedAt = program.startedAt();
    run.paint = program.takeBurst(firstByteLimit, quiet);
    if (!run.paint.lastByteAt) return run;
    run.painted = readProcessFigures(program.pid());
    for (const Key* key : keys) {
        run.keySentAt.push_back(Clock::now());
        program.type(key->bytes);
        run.answers.push_back(program.takeBurst(answerLimit, quiet));
        if (run.answers.back().ended) return run;
    }
    run.idleStart = readProcessFigures(program.pid());
    run.idleFrom = Clock::now();
    run.idle = program.takeFor(std::chrono::seconds(options.idleSeconds));
    run.idleTo = Clock::now();
    run.idleEnd = readProcessFigures(program.pid());
    if (options.memory) run.resident = readResidentPages(program.pid(), argv.front());
    run.escapeSentAt = Clock::now();
    program.type("\x1b");
    run.endedAt = program.waitForEnd(exitLimit);
    return run;
}

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// One list of samples, one per run, for each figure of one program.
using Samples = std::map<std::string, std::vector<double>>;

// The figures of the breakdown of resident pages: this prefix, then the
// part's name.
const std::string residentId = "resident:";
const std::string totalPart = "total (VmRSS)";

void addTimes(const Subject& subject, const Run& run, Samples& figures) {
    if (!run.paint.lastByteAt) {
        std::fprintf(stderr, "%s: no output within %lld ms\n", subject.name.c_str(),
                     static_cast<long long>(startLimit.count()));
        return;
    }
    figures["paint.ms"].push_back(milliseconds(*run.paint.lastByteAt - run.startedAt));
    figures["paint.bytes"].push_back(static_cast<double>(run.paint.bytes));
    if (run.painted) {
        figures["paint.cpu"].push_back(run.painted->cpuMicroseconds);
        figures["paint.faults"].push_back(static_cast<double>(run.painted->minorFaults));
    }
    for (std::size_t index = 0; index < run.answers.size(); ++index) {
        const std::string name = subject.keys[index]->name;
        const Burst& answer = run.answers[index];
        if (answer.lastByteAt) {
            figures[name + ".ms"].push_back(
                milliseconds(*answer.lastByteAt - run.keySentAt[index]));
        }
        figures[name + ".bytes"].push_back(static_cast<double>(answer.bytes));
        if (answer.ended)
            std::fprintf(stderr, "%s: ended after %s\n", subject.name.c_str(), name.c_str());
    }
    if (run.idleStart && run.idleEnd) {
        figures["idle.cpu"].push_back(run.idleEnd->cpuMicroseconds -
                                      run.idleStart->cpuMicroseconds);
        figures["idle.switches"].push_back(
            static_cast<double>(run.idleEnd->contextSwitches - run.idleStart->contextSwitches));
        figures["memory"].push_back(static_cast<double>(run.idleEnd->peakKibibytes));
        figures["resident"].push_back(static_cast<double>(run.idleEnd->residentKibibytes));
    }
    if (run.resident) {
        double total = 0;
        for (const ResidentPart& part : *run.resident) {
            figures[residentId + part.name].push_back(static_cast<double>(part.kibibytes));
            total += static_cast<double>(part.kibibytes);
        }
        figures[residentId + totalPart].push_back(total);
    }
    if (run.idleFrom) figures["idle.bytes"].push_back(static_cast<double>(run.idle.bytes));
    if (run.endedAt) figures["exit.ms"].push_back(milliseconds(*run.endedAt - run.escapeSentAt));
}

void addCalls(const Subject& subject, const Run& run, const std::vector<TracedCall>& calls,
              Samples& figures) {
    if (!run.idleFrom) return;
    const auto count = [&](Clock::time_point from, Clock::time_point to, bool writesOnly) {
        return static_cast<double>(countCalls(calls, run.wall(from), run.wall(to), writesOnly));
    };
    const Clock::time_point firstKey =
        run.keySentAt.empty() ? *run.idleFrom : run.keySentAt.front();
    figures["paint.syscalls"].push_back(count(run.startedAt, firstKey, false));
    figures["paint.writes"].push_back(count(run.startedAt, firstKey, true));
    for (std::size_t index = 0; index < run.keySentAt.size(); ++index) {
        const Clock::time_point until =
            index + 1 < run.keySentAt.size() ? run.keySentAt[index + 1] : *run.idleFrom;
        figures[std::string(subject.keys[index]->name) + ".writes"].push_back(
            count(run.keySentAt[index], until, true));
    }
    figures["idle.syscalls"].push_back(count(*run.idleFrom, *run.idleTo, false));
}

void tracedRun(const Subject& subject, const std::string& strace, const Options& options,
               Samples& figures) {
    char logPath[] = "/tmp/rere-bench-strace-XXXXXX";
    const int logFd = ::mkstemp(logPath);
    if (logFd < 0) return;
    ::close(logFd);
    std::vector<std::string> argv = {strace, "-f", "-ttt", "-qq", "-o", logPath, "--"};
    argv.insert(argv.end(), subject.argv.begin(), subject.argv.end());
    // The tracer itself starts slowly: wait longer for the first byte.
    const Run run = drive(argv, subject.keys, options, 4 * startLimit);
    if (const auto calls = readSyscallLog(logPath)) addCalls(subject, run, *calls, figures);
    ::unlink(logPath);
}

// ---- the table -------------------------------------------------------------

struct Figure {
    std::string id;
    std::string label;
    int decimals;
};

std::vector<Figure> figureRows(const Options& options) {
    const std::string idle = "idle " + std::to_string(options.idleSeconds) + " s: ";
    std::vector<Figure> list = {
        {"paint.ms", "first paint: time (ms)", 2},
        {"paint.bytes", "first paint: bytes", 0},
        {"paint.cpu", "first paint: CPU time (us)", 0},
        {"paint.faults", "first paint: page faults", 0},
        {"paint.writes", "first paint: write calls", 0},
        {"paint.syscalls", "start to first paint: system calls", 0},
    };
    for (const Key* key : allKeys) {
        const std::string name = key->name;
        list.push_back({name + ".ms", name + ": answer time (ms)", 2});
        list.push_back({name + ".bytes", name + ": bytes", 0});
        list.push_back({name + ".writes", name + ": write calls", 0});
    }
    list.push_back({"idle.cpu", idle + "CPU time (us)", 1});
    list.push_back({"idle.switches", idle + "context switches", 0});
    list.push_back({"idle.syscalls", idle + "system calls", 0});
    list.push_back({"idle.bytes", idle + "bytes written", 0});
    list.push_back({"exit.ms", "ESC to exit (ms)", 2});
    list.push_back({"memory", "peak memory VmHWM (KiB)", 0});
    list.push_back({"resident", "resident while idle VmRSS (KiB)", 0});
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

void printTable(std::map<std::string, Samples>& samples, const Options& options,
                const std::vector<Subject>& subjects, bool traced) {
    std::printf("whole program on an 80x25 pseudo-terminal (TERM=xterm, LANG=C.UTF-8)\n");
    std::printf("%d timed runs of each program, interleaved; system and write calls from %s\n",
                options.runs,
                traced ? (std::to_string(options.tracedRuns) + " runs each under strace -f").c_str()
                       : "nowhere: strace is not installed (n/a)");
    std::printf("a burst ends after %d ms of quiet; cells: median [min..max]\n\n",
                options.quietMilliseconds);

    TextTable table;
    std::vector<std::string> header = {"figure"};
    for (const Subject& subject : subjects) {
        header.push_back(subject.name);
        if (!subject.ratioHeader.empty()) header.push_back(subject.ratioHeader);
    }
    table.addRow(header);
    for (const Figure& figure : figureRows(options)) {
        std::vector<std::string> row = {figure.label};
        for (const Subject& subject : subjects) {
            row.push_back(cell(summarize(samples[subject.name][figure.id]), figure.decimals));
            if (!subject.ratioHeader.empty()) {
                row.push_back(ratio(summarize(samples["rere"][figure.id]),
                                    summarize(samples[subject.name][figure.id])));
            }
        }
        table.addRow(row);
    }
    table.print(stdout);
    std::printf(
        "\nrere's ESC to exit includes its 30 ms wait that tells a lone ESC from a key's\n"
        "sequence; the references take a read of one ESC byte as the ESC key at once.\n"
        "PgUp reduces to \"I\" in rere and opens the walkthrough; rere alone is sent the\n"
        "ESC that leaves it, and the references would end on it.\n");
    if (options.peers) {
        std::printf("peers show a message box and are not sent the space bar, their OK button.\n");
    }
}

// The parts of every program's resident set, in the order of an address
// space (the program file, its data, heap, stack, the files and libraries
// mapped above them), then the total.
std::vector<std::string> residentParts(std::map<std::string, Samples>& samples,
                                       const std::vector<Subject>& subjects) {
    static const std::vector<std::string> order = {"program file: code",
                                                   "program file: read-only data",
                                                   "program file: data",
                                                   "anonymous: zero-initialised data, mmap",
                                                   "heap",
                                                   "stack",
                                                   "locale files"};
    const auto rank = [&](const std::string& part) {
        return std::find(order.begin(), order.end(), part) - order.begin();
    };
    std::vector<std::string> parts;
    for (const Subject& subject : subjects) {
        for (const auto& [id, values] : samples[subject.name]) {
            if (id.rfind(residentId, 0) != 0) continue;
            const std::string part = id.substr(residentId.size());
            if (part != totalPart && std::find(parts.begin(), parts.end(), part) == parts.end())
                parts.push_back(part);
        }
    }
    std::stable_sort(parts.begin(), parts.end(),
                     [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
    parts.push_back(totalPart);
    return parts;
}

// Resident KiB by part at the end of the idle window, with rere's excess
// over the first reference (the static one, where it was built).
void printMemoryTable(std::map<std::string, Samples>& samples,
                      const std::vector<Subject>& subjects) {
    const Subject* floor = nullptr;
    for (const Subject& subject : subjects) {
        if (!floor && !subject.ratioHeader.empty()) floor = &subject;
    }
    std::printf(
        "\nresident pages by part (KiB, /proc/PID/smaps) at the end of the idle window\n\n");
    TextTable table;
    std::vector<std::string> header = {"part"};
    for (const Subject& subject : subjects) {
        header.push_back(subject.name);
        if (&subject == floor) header.push_back("rere - " + subject.name);
    }
    table.addRow(header);
    for (const std::string& part : residentParts(samples, subjects)) {
        std::vector<std::string> row = {part};
        const std::string id = residentId + part;
        const auto rere = summarize(samples["rere"][id]);
        for (const Subject& subject : subjects) {
            const auto summary = summarize(samples[subject.name][id]);
            row.push_back(summary ? cell(summary, 0) : "-");
            if (&subject != floor) continue;
            const double excess = (rere ? rere->median : 0) - (summary ? summary->median : 0);
            row.push_back((excess >= 0 ? "+" : "") + number(excess, 0));
        }
        table.addRow(row);
    }
    table.print(stdout);
}

// Its file as an installed program's first start finds it, then one start
// to first paint, untimed, that reads it back.
void settle(const Subject& subject, const Options& options) {
    dropFromPageCache(subject.argv.front());
    PtyProgram program(subject.argv, environment);
    program.takeBurst(startLimit, std::chrono::milliseconds(options.quietMilliseconds));
}

std::optional<std::string> findInPath(const std::string& name) {
    for (const char* directory : {"/usr/local/bin", "/usr/bin", "/bin"}) {
        const std::string candidate = std::string(directory) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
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
        if (option == "--runs")
            ok = count(options.runs, 1);
        else if (option == "--traced-runs")
            ok = count(options.tracedRuns, 0);
        else if (option == "--idle-seconds")
            ok = count(options.idleSeconds, 1);
        else if (option == "--quiet-ms")
            ok = count(options.quietMilliseconds, 1);
        else if (option == "--rere" && hasValue)
            options.rere = argv[++index];
        else if (option == "--baseline" && hasValue)
            options.baseline = argv[++index];
        else if (option == "--reference" && hasValue)
            options.reference = argv[++index];
        else if (option == "--static-reference" && hasValue)
            options.staticReference = argv[++index];
        else if (option == "--no-peers")
            options.peers = false;
        else if (option == "--memory")
            options.memory = true;
        else
            ok = false;
        if (!ok) return std::nullopt;
    }
    return options;
}

int run(int argc, char** argv) {
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: rere_whole_program [--runs N] [--traced-runs N] [--idle-seconds N]\n"
                     "         [--quiet-ms N] [--rere PATH] [--baseline PATH] [--reference PATH]\n"
                     "         [--static-reference PATH] [--no-peers] [--memory]\n");
        return 2;
    }
    const std::vector<const Key*> rereKeys = {&space, &letterC, &pageUp, &walkthroughEscape};
    const std::vector<const Key*> referenceKeys = {&space, &letterC, &pageUp};
    std::vector<Subject> subjects = {
        {"rere", {options->rere}, rereKeys, ""},
    };
    if (!options->baseline.empty())
        subjects.push_back({"baseline", {options->baseline}, rereKeys, ""});
    if (!options->staticReference.empty()) {
        subjects.push_back(
            {"static ref", {options->staticReference}, referenceKeys, "rere/static"});
    }
    subjects.push_back({"dynamic ref", {options->reference}, referenceKeys, "rere/dynamic"});
    if (options->peers) {
        for (const char* peer : {"dialog", "whiptail"}) {
            if (const auto path = findInPath(peer)) {
                subjects.push_back(
                    {peer,
                     {*path, "--msgbox", "CHOOSE A LETTER FOR HELP ON TOPIC", "15", "39"},
                     {&letterC, &pageUp},
                     ""});
            }
        }
    }
    const auto strace = findInPath("strace");
    std::map<std::string, Samples> samples;

    // Each round starts with another program, so none always follows the
    // same one.
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    for (const Subject& subject : subjects) settle(subject, *options);
    const int tracedRuns = strace ? options->tracedRuns : 0;
    for (int round = 0; round < options->runs + tracedRuns; ++round) {
        const bool traced = round >= options->runs;
        if (showProgress)
            std::fprintf(stderr, "\rrun %d/%d", round + 1, options->runs + tracedRuns);
        for (std::size_t offset = 0; offset < subjects.size(); ++offset) {
            const Subject& subject =
                subjects[(static_cast<std::size_t>(round) + offset) % subjects.size()];
            if (traced) {
                tracedRun(subject, *strace, *options, samples[subject.name]);
            } else {
                addTimes(subject, drive(subject.argv, subject.keys, *options, startLimit),
                         samples[subject.name]);
            }
        }
    }
    if (showProgress) std::fprintf(stderr, "\r%*s\r", 40, "");
    printTable(samples, *options, subjects, strace.has_value());
    if (options->memory) printMemoryTable(samples, subjects);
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
