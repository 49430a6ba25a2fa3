// Random and cut-off options files: every one loads, quickly, into options that hold well-formed
// values, keep the fallback of every key the file does not name, and save and load back alike.

#include "app/OptionsStore.h"
#include "model/TCOptions.h"
#include "platform/ProfileFile.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <bit>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kInputs = 300;
constexpr qint64 kMsPerInput = 2000;

const char *const kKeys[] = {"LoadLastWindowState",
                             "LoadLastFileOnProgramRun",
                             "LastLoadedFileName",
                             "WhiteOnBlack",
                             "DynamicPlayColours",
                             "ConfirmFileRemove",
                             "FoldersSaveFormat",
                             "ImmediatePlay",
                             "PlaylistManagerImmediatePlay",
                             "AutoSongAdvance",
                             "AutoRecycle",
                             "AutoPlayPlayList",
                             "LiveViewMode",
                             "ValidMediaFileExtensions",
                             "LastMediaFileName",
                             "LastMediaFileExtSpec",
                             "LastGroupListName",
                             "LastPlayListName",
                             "LastSongName",
                             "PlayListFontTypeName",
                             "LyricsFontTypeName",
                             "SongLatencySeconds",
                             "FastFowardFastReverseTimeStep",
                             "VolumeStep",
                             "Disable Editing",
                             "PlayListFontSize",
                             "LyricsFontSize",
                             "NumberLyricLines"};

// Options files from a fixed seed: raw bytes, or a "Gigdeck" section of the real keys with
// values of every shape, other sections and stray lines, then perhaps cut short.
class OptionsFiles
{
public:
    explicit OptionsFiles(std::uint32_t seed) : m_rng(seed) {}

    QByteArray Next()
    {
        if (OneIn(4)) {
            QByteArray bytes(Below(OneIn(10) ? 200000 : 800), Qt::Uninitialized);
            for (char &b : bytes)
                b = char(Below(256));
            return bytes;
        }
        QByteArray text;
        // Mostly the program's own section first, so that the keys are read.
        if (!OneIn(4))
            text += Pick({"[Gigdeck]\r\n", "[gigdeck]\n", " [ Gigdeck ]\r\n"});
        const int lines = int(Below(60));
        for (int i = 0; i < lines; ++i) {
            switch (Below(16)) {
            case 0:
                text += Pick({"[Gigdeck]", " [ gigdeck ] ", "[Other]", "[GIGDECK", "[]", "["});
                break;
            case 1:
                text += Pick({"; comment", "no equals sign", "=value without key", "", "  "});
                break;
            default:
                text += Key() + Pick({"=", " = ", "=\t", "=="}) + Value();
            }
            text += Pick({"\r\n", "\n", "\r"});
        }
        // As the program writes it, with a byte-order mark, as UTF-16, or under a mark that
        // does not fit the bytes.
        switch (Below(5)) {
        case 0:
            text.prepend("\xEF\xBB\xBF");
            break;
        case 1:
            text = "\xFF\xFE" + testsupport::utf16le(QString::fromUtf8(text));
            break;
        case 2:
            text.prepend(Pick({"\xFF\xFE", "\x00\x00\xFE\xFF"}));
            break;
        default:
            break;
        }
        return OneIn(3) ? text.left(Below(text.size() + 1)) : text;
    }

private:
    std::uint32_t Below(std::uint64_t n) { return n ? std::uint32_t(m_rng() % n) : 0; }
    bool OneIn(std::uint32_t n) { return Below(n) == 0; }
    QByteArray Pick(std::initializer_list<QByteArray> choices)
    {
        return *(choices.begin() + Below(choices.size()));
    }

    QByteArray Key()
    {
        QByteArray key = kKeys[Below(std::size(kKeys))];
        if (OneIn(4))
            key = key.toLower();
        return OneIn(10) ? "  " + key + " " : key;
    }

    QByteArray Value()
    {
        switch (Below(9)) {
        case 6:
        case 7:
        case 8: // flags are most of the keys
        case 0:
            return Pick({"Yes", "No", "YES", "no", "maybe", "1", "0", "y", "N", ""});
        case 1:
            return Pick({"15", "-3", "  7 ", "+12", "2147483647", "99999999999", "-99999999999",
                         "12abc", "abc", "0x10", " - 4"});
        case 2:
            return Pick({"\"quoted\"", "'single'", "\"", "\"\"", "\"a\" b \"c\"", "'\"x\"'"});
        case 3:
            return Pick({"mid mp3 wav wma", "*.mp3", "C:\\Music\\Set 1\\a.mp3", "/music/a.gdk",
                         "Liberation Serif", "\xC3\xA9t\xC3\xA9", "\xC3\x28", "\xFF\xFE"});
        case 4:
            return QByteArray(OneIn(2) ? 5000 : 4092, 'v'); // past the read buffer
        default: {
            QByteArray bytes(Below(40), Qt::Uninitialized);
            for (char &b : bytes) {
                do
                    b = char(Below(256));
                while (b == '\r' || b == '\n');
            }
            return bytes;
        }
        }
    }

    std::mt19937 m_rng;
};

std::string Describe(int input, const QByteArray &bytes)
{
    return "input " + std::to_string(input) + " (" + std::to_string(bytes.size()) +
           " bytes): " + bytes.left(64).toHex(' ').toStdString();
}

// The file's text as the profile reader sees it: UTF-8 unless a byte-order mark says otherwise.
QString Decoded(const QByteArray &bytes)
{
    QStringDecoder decode(
        QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    return decode(bytes);
}

bool WellFormedBool(const bool &member)
{
    return std::bit_cast<unsigned char>(member) <= 1;
}

// A text that reads back exactly after a save: the reader trims values and drops one pair of
// quotes, so texts with either at their ends come back shorter.
bool ReadsBackAsWritten(const QString &text)
{
    if (text != text.trimmed())
        return false;
    return !(text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') &&
             text.back() == text.front());
}

// One option as the tests see it: its key, what a first start without the key gives, and how
// to compare two option sets on it.
struct Member
{
    const char *key;
    std::function<bool(const TCOptions &)> hasFallback;
    std::function<bool(const TCOptions &, const TCOptions &)> same;
    std::function<bool(const TCOptions &)> readsBack = [](const TCOptions &) { return true; };
};

template <class T> Member Value(const char *key, T TCOptions::*member, T fallback)
{
    return {key, [=](const TCOptions &o) { return o.*member == fallback; },
            [=](const TCOptions &a, const TCOptions &b) { return a.*member == b.*member; }};
}

Member Text(const char *key, QString TCOptions::*member, const char *fallback)
{
    Member m = Value<QString>(key, member, QString::fromLatin1(fallback));
    m.readsBack = [=](const TCOptions &o) { return ReadsBackAsWritten(o.*member); };
    return m;
}

const std::vector<Member> &Members()
{
    using O = TCOptions;
    static const std::vector<Member> members = {
        Value("LoadLastWindowState", &O::m_bLoadLastWindowState, true),
        Value("LoadLastFileOnProgramRun", &O::m_bLoadLastFileOnProgramRun, true),
        Value("WhiteOnBlack", &O::m_bWhiteOnBlack, true),
        Value("DynamicPlayColours", &O::m_bDynamicPlayColours, true),
        Value("ConfirmFileRemove", &O::m_bConfirmFileRemove, true),
        Value("FoldersSaveFormat", &O::m_bFoldersSaveFormat, true),
        Value("ImmediatePlay", &O::m_bImmediatePlay, true),
        Value("PlaylistManagerImmediatePlay", &O::m_bPlaylistManagerImmediatePlay, false),
        Value("AutoSongAdvance", &O::m_bAutoSongAdvance, true),
        Value("AutoRecycle", &O::m_bAutoRecycle, true), // on when the file lacks it
        Value("AutoPlayPlayList", &O::m_bAutoPlayPlayList, false),
        Value("LiveViewMode", &O::m_bLiveViewMode, false),
        Text("ValidMediaFileExtensions", &O::m_strValidMediaFileExtensions, "mid mp3 wav wma"),
        Text("LastMediaFileName", &O::m_strLastMediaFileName, ""),
        Text("LastMediaFileExtSpec", &O::m_strLastMediaFileExtSpec, "*.mp3"),
        Text("LastGroupListName", &O::m_strLastGroupListName, ""),
        Text("LastPlayListName", &O::m_strLastPlayListName, ""),
        Text("LastSongName", &O::m_strLastSongName, ""),
        Text("PlayListFontTypeName", &O::m_strPlayListFontTypeName, "Times New Roman"),
        Text("LyricsFontTypeName", &O::m_strLyricsFontTypeName, "Times New Roman"),
        Value("SongLatencySeconds", &O::m_nSongLatencySeconds, 15),
        Value("FastFowardFastReverseTimeStep", &O::m_nFFFRTimeStep, 2),
        Value("VolumeStep", &O::m_nVolumeStep, 5),
        Value("Disable Editing", &O::m_nDisableEditing, 0),
        Value("PlayListFontSize", &O::m_nPlayListFontSize, 14),
        Value("LyricsFontSize", &O::m_nLyricsFontSize, 18),
        Value("NumberLyricLines", &O::m_nNumberLyricLines, 2),
    };
    return members;
}

void ExpectWellFormed(const TCOptions &o)
{
    for (const bool *b :
         {&o.m_bLoadLastWindowState, &o.m_bLoadLastFileOnProgramRun, &o.m_bWhiteOnBlack,
          &o.m_bDynamicPlayColours, &o.m_bConfirmFileRemove, &o.m_bImmediatePlay,
          &o.m_bPlaylistManagerImmediatePlay, &o.m_bOptionsFileFound, &o.m_bFoldersSaveFormat,
          &o.m_bAutoSongAdvance, &o.m_bAutoRecycle, &o.m_bAutoPlayPlayList, &o.m_bLiveViewMode})
        EXPECT_TRUE(WellFormedBool(*b));
    // The view colours always go with White On Black.
    EXPECT_EQ(o.m_crBackground, o.m_bWhiteOnBlack ? Rgb(0, 0, 0) : Rgb(255, 255, 255));
    EXPECT_EQ(o.m_crText, o.m_bWhiteOnBlack ? Rgb(255, 255, 255) : Rgb(0, 0, 0));
    for (const QString *text :
         {&o.m_strValidMediaFileExtensions, &o.m_strLastMediaFileName, &o.m_strLastMediaFileExtSpec,
          &o.m_strLastGroupListName, &o.m_strLastPlayListName, &o.m_strLastSongName,
          &o.m_strPlayListFontTypeName, &o.m_strLyricsFontTypeName}) {
        EXPECT_LT(text->size(), ProfileFile::kReadBufferChars);
        EXPECT_FALSE(text->contains(u'\r') || text->contains(u'\n'));
    }
}

} // namespace

TEST(OptionsFuzz, AnyOptionsFileLoadsIntoWellFormedOptionsThatSaveAndLoadAlike)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    OptionsFiles files(1987);
    for (int n = 0; n < kInputs; ++n) {
        const QByteArray bytes = files.Next();
        SCOPED_TRACE(Describe(n, bytes));
        const QString path = testsupport::writeFile(dir, QStringLiteral("in%1.ini").arg(n), bytes);
        QElapsedTimer clock;
        clock.start();

        auto loaded = std::make_unique<TCOptions>();
        ASSERT_TRUE(LoadOptions(*loaded, path));
        EXPECT_TRUE(loaded->m_bOptionsFileFound);
        ExpectWellFormed(*loaded);

        // A key the file does not name at all takes its fallback.
        const QString text = Decoded(bytes);
        for (const Member &m : Members()) {
            if (!text.contains(QLatin1String(m.key), Qt::CaseInsensitive)) {
                EXPECT_TRUE(m.hasFallback(*loaded)) << m.key;
            }
        }

        // What was loaded saves and loads back alike.
        const QString saved = dir.filePath(QStringLiteral("out%1.ini").arg(n));
        ASSERT_TRUE(SaveOptions(*loaded, saved));
        auto reloaded = std::make_unique<TCOptions>();
        ASSERT_TRUE(LoadOptions(*reloaded, saved));
        for (const Member &m : Members()) {
            if (m.readsBack(*loaded)) {
                EXPECT_TRUE(m.same(*loaded, *reloaded)) << m.key;
            }
        }

        EXPECT_LT(clock.elapsed(), kMsPerInput);
    }
}
