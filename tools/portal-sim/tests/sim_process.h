#pragma once

// A portal-sim started for a test: on a free port, its output collected, and
// stopped (then killed if need be) when the test is done with it.

#include <QProcess>
#include <QStringList>

#include <string>

class SimProcess
{
public:
    explicit SimProcess(QStringList arguments = {});
    ~SimProcess();
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    // Starts the sim and reads its first line; false (with why()) when it
    // did not announce a port within the time limit.
    [[nodiscard]] bool start();
    [[nodiscard]] const std::string &why() const { return m_why; }
    [[nodiscard]] int port() const { return m_port; }

    // Everything the sim printed so far.
    [[nodiscard]] const std::string &output();

private:
    QStringList m_arguments;
    QProcess m_process;
    std::string m_output;
    std::string m_why;
    int m_port = 0;
};

// Runs the binary with arguments to completion (for --help and usage errors).
struct FinishedRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
};
[[nodiscard]] FinishedRun runSimToEnd(const QStringList &arguments);
