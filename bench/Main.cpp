// Every benchmark program starts as the game does: component types registered, layers wired.
#include "app/Wiring.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {
// Reports as the command line asks, and remembers whether a benchmark reported an error, so that the
// program then ends with a failure status.
class ErrorNoticingReporter final : public benchmark::BenchmarkReporter {
public:
    explicit ErrorNoticingReporter(benchmark::BenchmarkReporter* shown) : m_shown(shown) {}
    bool ReportContext(const Context& context) override { return m_shown->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred) {
                std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
                m_failed = true;
            }
        m_shown->ReportRuns(runs);
    }
    void Finalize() override { m_shown->Finalize(); }
    bool failed() const { return m_failed; }

private:
    benchmark::BenchmarkReporter* m_shown;
    bool m_failed = false;
};
}  // namespace

int main(int argc, char** argv) {
    app::WireGame();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ErrorNoticingReporter reporter(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
