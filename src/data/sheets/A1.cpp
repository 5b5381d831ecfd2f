#include "data/sheets/A1.h"

#include "data/NumberText.h"
#include "data/sheets/SheetsError.h"

namespace kawero::a1 {

QString quotedTitle(const QString &title)
{
    QString escaped = title;
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString columnLetters(int column)
{
    QString letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters;
}

std::string cellText(const Json &cell)
{
    switch (cell.type()) {
    case Json::value_t::string:
        return cell.get_ref<const std::string &>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return cell.dump();
    case Json::value_t::number_float:
        return numbers::shortest(cell.get<double>()).toStdString();
    case Json::value_t::boolean:
        return cell.get<bool>() ? "true" : "false";
    case Json::value_t::null:
        return {};
    default:
        throw SheetsError(QStringLiteral("the spreadsheet service sent a cell that is not a value"));
    }
}

Json enteredValue(const Json &value)
{
    if (!value.is_string())
        return value.is_object() || value.is_array() ? Json(value.dump()) : value;
    const std::string &text = value.get_ref<const std::string &>();
    if (!text.empty() && (text.front() == '=' || text.front() == '\''))
        return "'" + text;
    return value;
}

Json enteredKey(const QString &key)
{
    const auto number = numbers::parseDecimal(key.toStdString());
    if (number && numbers::shortest(*number) == key)
        return key.toStdString();
    return "'" + key.toStdString();
}

} // namespace kawero::a1
