#include "app/features/dashboard/cloud/cards/CardText.h"

#include "app/shared_components/TextCase.h"

#include <QRegularExpression>

namespace kawero::cardtext {

namespace {

QString text(const std::optional<QString> &field)
{
    return field.value_or(QString());
}

// "RT 001 [001] RW 002 [002]" -> "RT 001  RW 002 " (the block's title keeps the spaces).
QString withoutBracketedDigits(const std::optional<QString> &sls)
{
    static const QRegularExpression bracketed(QStringLiteral("\\[([0-9]+)\\]"));
    return text(sls).remove(bracketed);
}

// "RT 001 [001] RW 002" -> "RT 001 RW 002" (the household's subtitle drops the space after).
QString withoutBracketedDigitsAndSpace(const std::optional<QString> &sls)
{
    static const QRegularExpression bracketed(QStringLiteral("\\[([0-9]+)\\] "));
    return text(sls).remove(bracketed);
}

} // namespace

QString judulBlok(const Updating &block)
{
    return text(block.desa) + QStringLiteral(", ") + withoutBracketedDigits(block.sls) + QLatin1Char(' ');
}

QString subjudulBlok(const Updating &block)
{
    return text(block.bs) + QStringLiteral(" - ") + text(block.nks);
}

QString judulRuta(const Sampel &household)
{
    return text(household.namaRuta());
}

QString subjudulRuta(const Sampel &household, bool pml)
{
    QString out = text(household.desa()) + QStringLiteral(", ") + withoutBracketedDigitsAndSpace(household.sls())
        + QStringLiteral(", ") + text(household.bs()) + QStringLiteral(" [") + text(household.nks());
    if (pml)
        return out + QStringLiteral("]\nPCL : ") + text(household.kodePcl());
    return out + QLatin1Char(']');
}

QString judulMiskin(const Sampel &household)
{
    return TextCase::capitalizeFirst(text(household.namaRuta()));
}

QString subjudulMiskin(const Sampel &household)
{
    return QStringLiteral("Desa : ") + text(household.desa()) + QStringLiteral(",  BS : ") + text(household.bs())
        + QStringLiteral("\nNKS : ") + text(household.nks()) + QStringLiteral(", PCL : ") + text(household.kodePcl());
}

} // namespace kawero::cardtext
