// Thumbnails a second for a directory of maps, one thumbnailer process per map as a file manager
// runs them, beside a program that only starts QGuiApplication and ends, run the same way.
// Rounds of the two alternate so that both see the same machine.
//
//   thumbnail_rate_bench [MAPS] [ROUNDS]      (defaults: 1000 maps, 5 rounds)

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A map of 45 lines of 64 codes, different for each `seed`.
QByteArray MapText(int seed) {
    static const QByteArray codes = QByteArrayLiteral("klmy123456789ABCDEFpq0oGHIJKLMNOPQRSTUVa");
    QByteArray text;
    for (int row = 0; row < 45; ++row) {
        for (int column = 0; column < 64; ++column) {
            text += codes[(seed + row * 3 + column) % codes.size()];
        }
        text += "\r\n";
    }
    return text;
}

bool RunToEnd(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30'000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Per second, over `count` runs of `run(i)`.
template <typename Run>
double RatePerSecond(int count, Run run) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        if (!run(i)) {
            std::fprintf(stderr, "run %d failed\n", i);
            std::exit(1);
        }
    }
    return count * 1000.0 / std::max<qint64>(1, timer.elapsed());
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int maps = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    QTemporaryDir directory;
    QDir(directory.path()).mkdir("thumbnails");
    for (int i = 0; i < maps; ++i) {
        QFile map(directory.filePath(QStringLiteral("level%1.qvl").arg(i, 4, 10, QChar('0'))));
        if (!map.open(QIODevice::WriteOnly) || map.write(MapText(i)) < 0) {
            std::fprintf(stderr, "cannot write the maps\n");
            return 1;
        }
    }
    const auto mapPath = [&](int i) {
        return directory.filePath(QStringLiteral("level%1.qvl").arg(i, 4, 10, QChar('0')));
    };
    std::vector<double> thumbnails, bare;
    for (int round = 0; round < rounds; ++round) {
        thumbnails.push_back(RatePerSecond(maps, [&](int i) {
            return RunToEnd(QStringLiteral(GRAVLOK_QVL2PNG),
                            {"--thumbnail", "128", mapPath(i),
                             directory.filePath(QStringLiteral("thumbnails/%1.png").arg(i))});
        }));
        bare.push_back(RatePerSecond(
            maps, [&](int) { return RunToEnd(QStringLiteral(GRAVLOK_BARE_GUI_START), {}); }));
        std::printf("round %d: %.1f thumbnails/s, %.1f bare starts/s\n", round + 1,
                    thumbnails.back(), bare.back());
    }
    const double thumbnailRate = Median(thumbnails);
    const double bareRate = Median(bare);
    std::printf(
        "median of %d rounds of %d: %.1f thumbnails/s, %.1f bare QGuiApplication starts/s, "
        "ratio %.2f\n",
        rounds, maps, thumbnailRate, bareRate, thumbnailRate / bareRate);
    return 0;
}
