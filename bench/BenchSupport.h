#pragma once

// What the benchmark programs share: the overhead report after a timed run, and
// the counted mode that runs a fixed number of blocks for callgrind.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace glimmerlath::bench
{
    /** Blocks run before the counted ones, outside the counted function. */
    constexpr int warmUpBlocks = 64;

    /** --blocks=N --size=S --variant=V: N blocks of size S of one kind, untimed. */
    struct CountedRun
    {
        int blocks = 0;
        int size = 0;
        std::string variant;
    };

    inline int failUsage (const char* message)
    {
        std::fprintf (stderr, "%s\n", message);
        return 2;
    }

    /** The counted run the arguments ask for; nothing when they ask for the timed one. */
    inline std::optional<CountedRun> parseCountedRun (int argc, char** argv)
    {
        CountedRun run;
        auto counted = false;

        for (int i = 1; i < argc; ++i)
        {
            const auto value = [arg = argv[i]] (const char* name) -> const char*
            {
                const auto length = std::strlen (name);
                return std::strncmp (arg, name, length) == 0 ? arg + length : nullptr;
            };

            if (auto* blocks = value ("--blocks="))          { run.blocks = std::atoi (blocks); counted = true; }
            else if (auto* size = value ("--size="))         { run.size = std::atoi (size); }
            else if (auto* variant = value ("--variant="))   { run.variant = variant; }
        }

        if (! counted)
            return std::nullopt;

        if (run.blocks <= 0 || run.size <= 0)
            run.variant.clear();     // refused by the program's own variant check

        return run;
    }

    /** One figure the timed run prints: the measured benchmark against its reference, per argument. */
    struct Comparison
    {
        const char* label;
        const char* measured;
        const char* reference;
    };

    /** The console output, plus the best CPU time per iteration of each benchmark and argument. */
    class OverheadReporter  : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);

            for (const auto& run : runs)
            {
                if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0)
                    continue;

                const auto nanoseconds = run.GetAdjustedCPUTime() * 1.0e9 / benchmark::GetTimeUnitMultiplier (run.time_unit);
                auto& times = bestTimes[run.run_name.function_name];
                const auto [entry, added] = times.emplace (run.run_name.args, nanoseconds);

                if (! added)
                    entry->second = std::min (entry->second, nanoseconds);
            }
        }

        void printOverhead (const Comparison& comparison) const
        {
            const auto measured = bestTimes.find (comparison.measured);
            const auto reference = bestTimes.find (comparison.reference);

            if (measured == bestTimes.end() || reference == bestTimes.end())
                return;

            for (const auto& [args, time] : measured->second)
            {
                const auto found = reference->second.find (args);

                if (found == reference->second.end() || ! (found->second > 0.0))
                    continue;

                std::printf ("%s overhead at %s samples: %+.1f%% (%.0f against %.0f ns per block)\n",
                             comparison.label, args.c_str(), 100.0 * (time / found->second - 1.0),
                             time, found->second);
            }
        }

    private:
        // Numeric arguments in numeric order: shorter first, then by text.
        struct ByNumber
        {
            bool operator() (const std::string& a, const std::string& b) const
            {
                return a.size() != b.size() ? a.size() < b.size() : a < b;
            }
        };

        std::map<std::string, std::map<std::string, double, ByNumber>> bestTimes;
    };

    /** Runs the registered benchmarks and prints the overhead of each comparison. */
    inline int runBenchmarks (int argc, char** argv, std::vector<Comparison> comparisons)
    {
        benchmark::Initialize (&argc, argv);

        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            return 1;

        OverheadReporter reporter;
        benchmark::RunSpecifiedBenchmarks (&reporter);

        for (const auto& comparison : comparisons)
            reporter.printOverhead (comparison);

        benchmark::Shutdown();
        return 0;
    }
}
