#include "res/StringTable.h"

#include <QHash>

QString LoadString(int id)
{
    static const QHash<int, QString> table = {
        {106, QStringLiteral("Gigdeck")},
    };
    return table.value(id);
}
