#include "ui/Icons.h"

static void initIconResources()
{
    // The images live in this static library; its resources must be registered by hand.
    static const bool done = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)done;
}

namespace Icons {

QIcon themed(const QString &name)
{
    initIconResources();
    return QIcon::fromTheme(name, QIcon(QStringLiteral(":/icons/") + name + QStringLiteral(".svg")));
}

QIcon application()
{
    initIconResources();
    return QIcon(QStringLiteral(":/icons/spoolex.svg"));
}

} // namespace Icons
