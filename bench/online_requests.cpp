// The online services' costs: the upload body of a 300 KB error log, and a
// 5 MB package fetched over HTTPS from a local server with its SHA-256
// checked.
#include "online/core/requests.h"
#include "online/core/transfer.h"
#include "online/core/updatereply.h"
#include "tests/online/localserver.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <string>

namespace {

// Builds the log upload body from a 300 KB log. The callback runs each time the builder yields; it
// counts the calls and lets Qt handle pending events.
void BM_UploadBody300KB(benchmark::State &state)
{
    // Log lines as the logger writes them, 300 KB in all.
    const std::string line = "\"2024-03-14 15:09:26, 4.3.175, Guitar, QXMain, fMnLoad: 12, 53, File not found\"\r\n";
    std::string log;
    while (log.size() < 300 * 1024)
        log += line;
    // The repeated line overshoots the size, so resize cuts the log to exactly 307,200 bytes,
    // ending partway through a line.
    log.resize(300 * 1024);
    const qx::online::Profile profile{"me@example.com", "", "Jo", "Ann"};
    int yields = 0;
    for (auto _ : state) {
        std::string body =
            qx::online::LogUploadBodyFor(profile, "QX", "EL", "/home/u/dat/QXerror.log", "4.3.175", log, "", [&] {
                ++yields;
                QCoreApplication::processEvents();
            });
        benchmark::DoNotOptimize(body);
    }
    // The total number of yields over all iterations, not the number per iteration.
    state.counters["yields"] = yields;
    // Log bytes per iteration, so the report shows the throughput over the log.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(log.size()));
}
BENCHMARK(BM_UploadBody300KB)->Unit(benchmark::kMillisecond);

void BM_Download5MBOverHttpsAndVerify(benchmark::State &state)
{
    // The test certificate is trusted before the HTTPS server starts, so the transfer's TLS check
    // accepts the local server.
    qx::test::TrustTestCertificate();
    qx::test::LocalServer server(qx::test::LocalServer::Kind::Https);
    // The package is filled by a fixed formula so it is the same on every run; its digest is taken
    // once, outside timing.
    QByteArray package(5 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < package.size(); ++i)
        package[i] = static_cast<char>((i * 131 + (i >> 9)) & 0xFF);
    const std::string digest = QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex().toStdString();
    server.script("/pkg/up.bin", {200, package, false});
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath(QStringLiteral("up.bin")).toStdString();
    const QUrl url(QString::fromStdString(server.base() + "/pkg/up.bin"));
    qx::online::Transfer transfer;
    for (auto _ : state) {
        // A failed download or a digest mismatch stops the loop at once instead of timing
        // failures.
        if (!transfer.download(url, file, 10) || !qx::online::DigestMatches(file, digest)) {
            state.SkipWithError("download or digest failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * package.size());
}
BENCHMARK(BM_Download5MBOverHttpsAndVerify)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The Qt application object is created before any benchmark runs, because the transfer and the
    // processEvents call in the upload callback use Qt's event machinery.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
