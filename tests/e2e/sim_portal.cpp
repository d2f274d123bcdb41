/*
 * Runs a portal-sim process for a test and builds clients that talk to it. start() launches the
 * process and waits for its first line, which carries the address that makeClient() then copies
 * into the settings, so start() must succeed first. Standard output and error are gathered in two
 * buffers that output() joins. The destructor ends the process.
 */
#include "sim_portal.h"

#include "task_runner.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <csignal>

#include <sys/prctl.h>

using namespace std::chrono_literals;

namespace {

// The sim hashes the demo password before it listens; a loaded machine
// building in parallel may take a while.
constexpr int kStartLimitMs = 30000;
// Applied once after terminate and again after kill, so stopping can take up to ten seconds.
constexpr int kStopLimitMs = 5000;
constexpr auto kRequestLimit = 10s;

} // namespace

SimPortal::SimPortal(QStringList extraArguments)
    : m_extraArguments(std::move(extraArguments))
{
}

SimPortal::~SimPortal()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The process is gone before the members are destroyed, so the temporary folder is not removed
    // under a running sim.
    m_process.terminate();
    if (!m_process.waitForFinished(kStopLimitMs)) {
        m_process.kill();
        m_process.waitForFinished(kStopLimitMs);
    }
}

bool SimPortal::start()
{
    if (!m_folder.isValid()) {
        m_why = QStringLiteral("no temporary folder for the database: ") + m_folder.errorString();
        return false;
    }
    // Port 0 lets the system pick a free port, which is why the real one has to be read from the
    // banner.
    QStringList arguments { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
        m_folder.filePath(QStringLiteral("portal.sqlite")), QStringLiteral("--seed"), QStringLiteral("--notify-every"),
        QStringLiteral("0"), QStringLiteral("--staff-reply-after"), QStringLiteral("0") };
    arguments += m_extraArguments;
    m_process.setProgram(QStringLiteral(PORTAL_SIM_BINARY));
    // A test that crashes must not leave its sim running.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.setArguments(arguments);
    // Error text stays out of the stream in which the banner is expected.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(kStartLimitMs)) {
        m_why = QStringLiteral("portal-sim did not start: ") + m_process.errorString();
        return false;
    }
    // The banner gets a full limit of its own, on top of the wait for the process to start.
    const QDeadlineTimer deadline(kStartLimitMs);
    while (!m_output.contains('\n') && !deadline.hasExpired()) {
        // A read may bring only part of the line, so the loop goes on until a newline arrives. A
        // timeout or an exit of the sim ends it, and the banner check below decides.
        if (!m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        m_output += m_process.readAllStandardOutput();
    }
    const QString firstLine = QString::fromUtf8(m_output.left(m_output.indexOf('\n')));
    static const QRegularExpression kBanner(
        QStringLiteral("^portal-sim listening on (http://127\\.0\\.0\\.1:[1-9][0-9]*)$"));
    const auto match = kBanner.match(firstLine);
    if (!match.hasMatch()) {
        m_errors += m_process.readAllStandardError();
        m_why = QStringLiteral("unexpected first line '%1'; stderr: %2").arg(firstLine, QString::fromUtf8(m_errors));
        return false;
    }
    m_origin = QUrl(match.captured(1));
    return true;
}

// Waits until standard output has been quiet for 50 ms. Error text follows all the standard
// output, so the result is not in order of time.
QString SimPortal::output()
{
    // The sim logs a request before answering it; a short drain collects what is still in the pipe.
    while (m_process.state() == QProcess::Running && m_process.waitForReadyRead(50))
        m_output += m_process.readAllStandardOutput();
    m_output += m_process.readAllStandardOutput();
    m_errors += m_process.readAllStandardError();
    return QString::fromUtf8(m_output) + QString::fromUtf8(m_errors);
}

SimPortal::Client SimPortal::makeClient() const
{
    PortalSettings settings;
    settings.origin = m_origin;
    settings.storefrontBaseDomain = QStringLiteral("halvane.store");
    settings.requestTimeout = kRequestLimit;
    settings.accountTimeout = kRequestLimit;
    Client client;
    // The environment shares this store, so a test can plant or inspect a token directly.
    client.store = std::make_shared<MemorySecureStore>();
    client.environment = std::make_shared<PortalEnvironment>(settings, client.store);
    client.sessionEndings = std::make_shared<int>(0);
    // The handler holds the counter itself, so copies of the client all see the same count.
    client.environment->setSessionExpiredHandler([count = client.sessionEndings] { ++*count; });
    return client;
}

AuthResult signIn(const SimPortal::Client &client, const QString &email, const QString &password)
{
    const auto outcome = runTask(AuthService(client.environment).login(email, password));
    // Only a task that did not finish is turned into a failure here; a refusal by the portal comes
    // back as the task's value.
    if (!outcome.ok())
        return AuthResult::failure(QStringLiteral("the sign-in did not finish: ") + outcome.errorText);
    return *outcome.value;
}
