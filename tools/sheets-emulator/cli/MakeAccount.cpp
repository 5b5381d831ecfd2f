#include "MakeAccount.h"

#include "sheetsemu/Emulator.h"
#include "sheetsemu/ServiceAccount.h"

#include <QCommandLineParser>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

struct KeyFile
{
    QByteArray publicKeyPem;
    bool reused = false;
};

// Keeps a key document already at `path` for the same account; otherwise writes a new one.
std::optional<KeyFile> ensureKeyFile(const QString &path, const QString &email, QString *error)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        const auto document = nlohmann::ordered_json::parse(existing.readAll().toStdString(), nullptr, false);
        const bool sameAccount = document.is_object() && document.value("client_email", std::string()) == email.toStdString();
        if (!sameAccount) {
            *error = QStringLiteral("%1 holds a key for another account; remove it or choose another --out").arg(path);
            return std::nullopt;
        }
        const auto publicKey = sheetsemu::publicKeyOf(QByteArray::fromStdString(document.value("private_key", std::string())));
        if (!publicKey) {
            *error = QStringLiteral("%1 has no usable private_key").arg(path);
            return std::nullopt;
        }
        return KeyFile{*publicKey, true};
    }
    const auto key = sheetsemu::createServiceAccountKey(email);
    if (!key) {
        *error = QStringLiteral("cannot generate an RSA key");
        return std::nullopt;
    }
    QSaveFile file(path);
    const std::string text = key->document.dump(2) + "\n";
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return KeyFile{key->publicKeyPem, false};
}

} // namespace

int runMakeAccount(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("make-account"), QStringLiteral("Make a service account."));
    parser.addOptions({
        {QStringLiteral("data"), QStringLiteral("Workbook file, created when missing."), QStringLiteral("FILE")},
        {QStringLiteral("email"), QStringLiteral("The account's client_email."), QStringLiteral("EMAIL")},
        {QStringLiteral("out"), QStringLiteral("Where the key document goes (mode 0600)."), QStringLiteral("KEY.json")},
        {QStringLiteral("spreadsheet"), QStringLiteral("Make the account an editor of this spreadsheet."),
         QStringLiteral("ID")},
    });
    parser.addHelpOption();
    parser.process(arguments);
    QTextStream err(stderr);
    const QString data = parser.value(QStringLiteral("data"));
    const QString email = parser.value(QStringLiteral("email"));
    const QString out = parser.value(QStringLiteral("out"));
    if (data.isEmpty() || email.isEmpty() || out.isEmpty()) {
        err << "make-account: --data, --email and --out are required\n";
        return 2;
    }

    sheetsemu::Emulator emulator;
    QString error;
    if (QFile::exists(data) && !emulator.loadFile(data, &error)) {
        err << "make-account: " << error << '\n';
        return 1;
    }
    const auto key = ensureKeyFile(out, email, &error);
    if (!key || !emulator.addAccount(email, key->publicKeyPem, &error)) {
        err << "make-account: " << error << '\n';
        return 1;
    }
    const QString spreadsheet = parser.value(QStringLiteral("spreadsheet"));
    if (!spreadsheet.isEmpty() && !emulator.grant(spreadsheet, email)) {
        emulator.addSpreadsheet(spreadsheet, spreadsheet, {email});
        emulator.setSheet(spreadsheet, sheetsemu::SheetData{0, QStringLiteral("Sheet1")});
    }
    if (!emulator.saveFile(data, &error)) {
        err << "make-account: " << error << '\n';
        return 1;
    }
    QTextStream(stdout) << email << (key->reused ? ": kept the key in " : ": new key in ") << out << '\n';
    return 0;
}
