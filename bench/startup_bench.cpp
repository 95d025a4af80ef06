// Budget: start to the first routed frame on an existing database, whole process, offscreen:
// ≤ 1.5 s median. The first run creates the database; the measured runs open it.

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <stdexcept>

namespace {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "startup_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Starts the program on `data` and answers the seconds until its first frame.
double startOnce(const QTemporaryDir& data) {
    ensureApplication();
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    program.start(QStringLiteral(BRELO_POS_PROGRAM), {});
    QByteArray output;
    while (!output.contains("Start-up :: first frame") && timer.elapsed() < 30000) {
        if (!program.waitForReadyRead(1000) && program.state() != QProcess::Running) break;
        output += program.readAll();
    }
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const bool reached = output.contains("Start-up :: first frame");
    program.terminate();
    program.waitForFinished(15000);
    if (!reached) throw std::runtime_error("the program did not reach its first frame: " + output.toStdString());
    return seconds;
}

void BM_StartToFirstRoutedFrame(benchmark::State& state) {
    QTemporaryDir data;
    startOnce(data);  // creates the database
    for (auto _ : state) state.SetIterationTime(startOnce(data));
}
BENCHMARK(BM_StartToFirstRoutedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
