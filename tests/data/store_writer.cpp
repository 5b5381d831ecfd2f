// Writes values to a local store until it is killed: "commit N" is printed only after the
// durable write of key "k<N>" has resumed its awaiter. Loose writes go in between.
#include "data/store/LocalStore.h"

#include <QCoreApplication>

#include <QCoro/QCoroTask>

#include <cstdio>
#include <string>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    auto store = kawero::LocalStore::open(QString::fromLocal8Bit(argv[1]));
    const std::string padding(4096, 'x');
    for (int i = 0;; ++i) {
        store->write("loose" + std::to_string(i % 7), kawero::Json{{"i", i}, {"pad", padding}});
        if (!QCoro::waitFor(store->writeDurably("k" + std::to_string(i), kawero::Json{{"i", i}, {"pad", padding}})))
            return 1;
        std::printf("commit %d\n", i);
        std::fflush(stdout);
    }
}
