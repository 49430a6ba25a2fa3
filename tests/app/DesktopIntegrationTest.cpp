// The installed desktop files agree with each other: the menu entry starts the program with the
// file, and names the show type that the MIME package defines for "*.gdk".

#include <QFile>
#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// The macro must expand to a string literal, because it is joined with the relative path at
// compile time.
const QString kPackaging = QStringLiteral(GIGDECK_FIXTURES "/../../packaging/");

// A file that cannot be opened yields empty bytes, which show up later as missing keys or as an
// XML error.
QByteArray Read(const QString &name)
{
    QFile file(kPackaging + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Key=value lines of the [Desktop Entry] group.
QHash<QString, QString> DesktopEntry()
{
    QHash<QString, QString> entry;
    bool inGroup = false;
    for (const QByteArray &raw : Read("gigdeck.desktop").split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Each header line switches inGroup on or off, so keys of other groups are not taken in.
        // The value is all that follows the first "=", so "A=b=c" stores "b=c" under "A".
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')))
            entry.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return entry;
}

// Each MIME type of the package with its glob patterns.
QHash<QString, QStringList> MimeGlobs()
{
    QHash<QString, QStringList> globs;
    QXmlStreamReader xml(Read("gigdeck-mime.xml"));
    // Keeps the type attribute of the last mime-type element started, so that the globs that
    // follow are filed under it.
    QString type;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("mime-type"))
            type = xml.attributes().value("type").toString();
        else if (xml.name() == QLatin1String("glob"))
            globs[type] << xml.attributes().value("pattern").toString();
    }
    // The loop also ends at a parse error, so this check tells a complete document from one that
    // broke off.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return globs;
}

} // namespace

TEST(DesktopIntegration, TheMenuEntryOpensShowFilesOfTheTypeTheMimePackageDefines)
{
    const QHash<QString, QString> entry = DesktopEntry();
    EXPECT_EQ(entry.value("Type"), "Application");
    EXPECT_EQ(entry.value("Name"), "Gigdeck");
    EXPECT_EQ(entry.value("Icon"), "gigdeck");
    EXPECT_EQ(entry.value("Exec"), "gigdeck %f");
    // The list has to end with a semicolon; SkipEmptyParts below drops the empty piece after it,
    // so one type gives a list of one.
    EXPECT_TRUE(entry.value("MimeType").endsWith(QLatin1Char(';')));

    const QHash<QString, QStringList> globs = MimeGlobs();
    ASSERT_TRUE(globs.contains("application/x-gigdeck-show"));
    EXPECT_EQ(globs.value("application/x-gigdeck-show"), QStringList{"*.gdk"});
    const QStringList types = entry.value("MimeType").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    EXPECT_EQ(types, QStringList{"application/x-gigdeck-show"});

    QXmlStreamReader svg(Read("gigdeck.svg"));
    // Moves to the root element and checks its name; the rest of the drawing is not parsed here.
    ASSERT_TRUE(svg.readNextStartElement());
    EXPECT_EQ(svg.name(), QLatin1String("svg"));
}
