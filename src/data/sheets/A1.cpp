#include "data/sheets/A1.h"

#include "data/NumberText.h"
#include "data/sheets/SheetsError.h"

#include <algorithm>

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

bool storedAsTyped(std::string_view text)
{
    if (text == "true" || text == "false")
        return true;
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '-')
        digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 15 || (digits.front() == '0' && (digits.size() > 1 || digits != text)))
        return false;
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Json enteredValue(const Json &value)
{
    if (!value.is_string())
        return value.is_object() || value.is_array() ? enteredValue(Json(value.dump())) : value;
    const std::string &text = value.get_ref<const std::string &>();
    if (text.empty() || storedAsTyped(text))
        return value;
    return "'" + text;
}

Json enteredKey(const QString &key)
{
    return enteredValue(Json(key.toStdString()));
}

} // namespace kawero::a1
