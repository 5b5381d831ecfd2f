#pragma once

#include <QString>
#include <QTest>

#include <nlohmann/json.hpp>

// Compares two JSON values and, when they differ, fails the test showing both in full.
#define QCOMPARE_JSON(actual, expected)                                                                        \
    do {                                                                                                       \
        const nlohmann::ordered_json actualJson_ = (actual);                                                    \
        const nlohmann::ordered_json expectedJson_ = (expected);                                                \
        if (actualJson_ != expectedJson_) {                                                                    \
            QFAIL(qPrintable(QStringLiteral("JSON differs\n   Actual: %1\n Expected: %2")                      \
                                 .arg(QString::fromStdString(actualJson_.dump()),                             \
                                      QString::fromStdString(expectedJson_.dump()))));                        \
        }                                                                                                      \
    } while (false)
