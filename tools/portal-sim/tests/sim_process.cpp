/*
 * Runs the portal-sim binary as a child process and learns its port from the first line it prints.
 * start() must succeed before port() means anything; output() then adds whatever has arrived since
 * to the same text. runSimToEnd is separate and serves runs that are expected to exit by
 * themselves.
 */
#include "sim_process.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <csignal>

#include <sys/prctl.h>

namespace {

constexpr int kStartLimitMs = 20000;
constexpr int kStopLimitMs = 5000;
constexpr int kDrainStepMs = 50;

} // namespace

SimProcess::SimProcess(QStringList arguments)
    : m_arguments(std::move(arguments))
{
}

SimProcess::~SimProcess()
{
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    m_process.terminate();
    // A sim that ignores the polite request for 5 seconds is killed; the second wait collects the
    // ended process.
    if (!m_process.waitForFinished(kStopLimitMs)) {
        m_process.kill();
        m_process.waitForFinished(kStopLimitMs);
    }
}

bool SimProcess::start()
{
    m_process.setProgram(QStringLiteral(PORTAL_SIM_BINARY));
    // A test that crashes must not leave its sim running.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Port 0 lets the system pick a free port, so several sims can run side by side. The real
    // number is known only from the banner.
    m_process.setArguments(QStringList { QStringLiteral("--port"), QStringLiteral("0") } + m_arguments);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(kStartLimitMs)) {
        m_why = "the sim did not start: " + m_process.errorString().toStdString();
        return false;
    }
    const QDeadlineTimer deadline(kStartLimitMs);
    // The first line may arrive in pieces, so reading goes on until a line break. The deadline
    // covers all rounds together, not each one.
    while (m_output.find('\n') == std::string::npos && !deadline.hasExpired()) {
        if (!m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            break;
        }
        m_output += m_process.readAllStandardOutput().toStdString();
    }
    const QString firstLine = QString::fromStdString(m_output.substr(0, m_output.find('\n')));
    static const QRegularExpression kBanner(QStringLiteral("^portal-sim listening on http://127\\.0\\.0\\.1:(\\d+)$"));
    const auto match = kBanner.match(firstLine);
    // The whole line must match, so a changed banner fails here with the line and the error output
    // in why().
    if (!match.hasMatch()) {
        m_why = "unexpected first line '" + firstLine.toStdString()
            + "'; stderr: " + m_process.readAllStandardError().toStdString();
        return false;
    }
    m_port = match.captured(1).toInt();
    return m_port > 0;
}

const std::string &SimProcess::output()
{
    // The sim logs a request before answering it, so what a test has seen
    // answered is in the pipe already; a short bounded drain collects it.
    while (m_process.waitForReadyRead(kDrainStepMs)) {
        m_output += m_process.readAllStandardOutput().toStdString();
    }
    m_output += m_process.readAllStandardOutput().toStdString();
    return m_output;
}

FinishedRun runSimToEnd(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(PORTAL_SIM_BINARY), arguments);
    FinishedRun run;
    // A run that cannot start or does not end in time keeps the exit code -1, the same value a
    // crash gets below.
    if (!process.waitForFinished(kStartLimitMs)) {
        process.kill();
        process.waitForFinished(kStopLimitMs);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}
