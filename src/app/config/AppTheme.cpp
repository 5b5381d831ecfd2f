#include "app/config/AppTheme.h"

namespace kawero {

AppTheme &AppTheme::basic()
{
    static AppTheme *theme = new AppTheme; // lives as long as the process; shared by every engine
    return *theme;
}

AppTheme *AppTheme::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&basic(), QJSEngine::CppOwnership);
    return &basic();
}

QColor AppTheme::noticeColor(Notices::Kind kind) const
{
    switch (kind) {
    case Notices::Success:
        return noticeSuccess();
    case Notices::SuccessAccent:
        return noticeSuccessAccent();
    case Notices::Warning:
    case Notices::Error:
        return noticeWarning();
    case Notices::Info:
        break;
    }
    return noticeNeutral();
}

QColor AppTheme::textOn(const QColor &background) const
{
    const double luminance = 0.2126 * background.redF() + 0.7152 * background.greenF() + 0.0722 * background.blueF();
    return luminance > 0.6 ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace kawero
