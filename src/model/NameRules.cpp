/*
 * Tests a name for characters the show's storage cannot take and returns the refusal text, or an
 * empty string. The quote test covers every kind of name, the folder tests only groups.
 */
#include "model/NameRules.h"

namespace {

bool HasFolderBreakingChar(const QString &name)
{
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('>') ||
            c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

QString NameRefusal(NameKind kind, const QString &name)
{
    if (name.contains(QLatin1Char('"')))
        return QStringLiteral("A name cannot hold a double quote (\"): the show file has no way "
                              "to keep it. Nothing was changed.");
    if (kind != NameKind::Group)
        return {};
    // The dots count only as the whole name: "..a" passes, while "a/b" is refused for its slash.
    if (name == QLatin1String(".") || name == QLatin1String("..") || HasFolderBreakingChar(name))
        return QStringLiteral("A group's name becomes a folder of the show, so it cannot hold "
                              "\"/\", \"\\\", \">\" or a control character, and cannot be \".\" "
                              "or \"..\". Nothing was changed.");
    return {};
}
