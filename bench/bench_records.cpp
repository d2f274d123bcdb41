// How long building Client records takes next to parsing the reply itself,
// and the client list's own reader, which does both in one pass.
// Target: building takes at most half the parse time of the same text
// (medians when the runs are repeated); printed with PASS or MISS.

#include "client.h"
#include "client_list_reader.h"
#include "json_coercion.h"

#include <benchmark/benchmark.h>

#include <QList>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

constexpr int kClients = 10'000;

// A clients reply of about 2 MB, with the key variants and loose types the
// portal sends: ids as numbers or texts, alternate name keys, dates as
// ISO texts, epoch seconds or missing.
const std::string &clientsReply()
{
    static const std::string text = [] {
        std::mt19937 random(42);
        Json clients = Json::array();
        for (int i = 0; i < kClients; ++i) {
            Json c = Json::object();
            const unsigned variant = random() % 4;
            const std::string name = "Client number " + std::to_string(i) + " of the reseller's store";
            const std::string email = "client" + std::to_string(i) + "@example-reseller-domain.com";
            switch (variant) {
            case 0:
                c["id"] = i;
                c["name"] = name;
                c["email"] = email;
                c["active_services_count"] = static_cast<int>(random() % 9);
                c["created_at"] = "2024-05-01 14:30:00";
                break;
            case 1:
                c["client_id"] = std::to_string(i);
                c["name"] = nullptr;
                c["display_name"] = name;
                c["user_email"] = email;
                c["active_services"] = std::to_string(random() % 9);
                c["registered"] = 1714573800 + i;
                break;
            case 2:
                c["user_id"] = static_cast<double>(i) + 0.0;
                c["client_name"] = name;
                c["email"] = email;
                c["services_count"] = static_cast<double>(random() % 9);
                c["date_created"] = "2024-05-01T14:30:00.000Z";
                break;
            default:
                c["id"] = i;
                c["name"] = name;
                c["email"] = email;
                c["active_services_count"] = "3";
                break;
            }
            c["phone"] = "+1 555 0100 " + std::to_string(i);
            c["company"] = "Company " + std::to_string(i);
            c["city"] = "Springfield";
            clients.push_back(std::move(c));
        }
        return Json { { "success", true }, { "data", { { "clients", clients } } } }.dump();
    }();
    return text;
}

QList<Client> buildClients(const Json &reply, const Clock &clock)
{
    const Json &list = reply.at("data").at("clients");
    QList<Client> clients;
    clients.reserve(static_cast<qsizetype>(list.size()));
    for (const Json &element : list)
        clients.append(Client::fromJson(element, clock));
    return clients;
}

void BM_ParseReply(benchmark::State &state)
{
    const std::string &text = clientsReply();
    for (auto _ : state) {
        Json reply = Json::parse(text);
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["reply_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseReply)->Unit(benchmark::kMillisecond);

void BM_BuildClients(benchmark::State &state)
{
    const Json reply = Json::parse(clientsReply());
    for (auto _ : state) {
        QList<Client> clients = buildClients(reply, systemClock());
        benchmark::DoNotOptimize(clients);
    }
    state.SetItemsProcessed(state.iterations() * kClients);
}
BENCHMARK(BM_BuildClients)->Unit(benchmark::kMillisecond);

void BM_ParseAndBuildClients(benchmark::State &state)
{
    const std::string &text = clientsReply();
    for (auto _ : state) {
        QList<Client> clients = buildClients(Json::parse(text), systemClock());
        benchmark::DoNotOptimize(clients);
    }
    state.SetItemsProcessed(state.iterations() * kClients);
}
BENCHMARK(BM_ParseAndBuildClients)->Unit(benchmark::kMillisecond);

// The client list's own reader: the clients built while the text is read,
// without a document of them; whole, and in two halves at once (which pays
// only when the second core is free).
void BM_ReadClientList(benchmark::State &state)
{
    const std::string &text = clientsReply();
    for (auto _ : state) {
        auto read = readClientListReply(text, systemClock(), SIZE_MAX);
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * kClients);
}
BENCHMARK(BM_ReadClientList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadClientListInParts(benchmark::State &state)
{
    const std::string &text = clientsReply();
    for (auto _ : state) {
        auto read = readClientListReply(text, systemClock(), 0);
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * kClients);
}
BENCHMARK(BM_ReadClientListInParts)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints as the console does and keeps each benchmark's time: the median
// of repeated runs where there is one, otherwise the single run's.
class TargetReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const std::string &name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : !m_medians.count(name))
                m_times[name] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[name] = true;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printTarget() const
    {
        const auto parse = m_times.find("BM_ParseReply");
        const auto build = m_times.find("BM_BuildClients");
        if (parse == m_times.end() || build == m_times.end()) {
            std::printf("build/parse target: not measured (both BM_ParseReply and BM_BuildClients must run)\n");
            return;
        }
        const double ratio = build->second / parse->second;
        std::printf("building the records takes %.2fx the parse time, target 0.50x  %s\n", ratio,
            ratio <= 0.5 ? "PASS" : "MISS");
    }

private:
    std::map<std::string, double> m_times;
    std::map<std::string, bool> m_medians;
};

} // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.printTarget();
    return 0;
}
