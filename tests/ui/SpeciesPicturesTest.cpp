// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures in the species lists and their tool tips: found in the very pixels the open
// list draws, from the file that is open and decoded once for it, not before a list or a tool
// tip asks; names alone without a file or a picture; the tool tip's picture at twice the size
// with the name and Pokédex number, readable by a screen reader; the closed combo unchanged.

#include "WindowHarness.h"

#include "fixtures/PictureFixture.h"
#include "model/Species.h"
#include "ui/SpeciesPictures.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

using namespace gauntry;
using namespace gauntry::testing;

namespace {

constexpr int Frame = TSpeciesPictures::FrameSize;

// The fixture's picture of a species, in the colours of another species' palette if asked.
QImage Expected(int species, int coloursOf = 0) {
    const TShadePicture picture = fixtures::FixturePicture(species);
    const auto colours = fixtures::FixtureColours(coloursOf ? coloursOf : species);
    QImage image(picture.PixelWidth(), picture.PixelHeight(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const TColour& c =
                colours[picture.shades[static_cast<std::size_t>(y * image.width() + x)]];
            image.setPixel(x, y, qRgb(c.red, c.green, c.blue));
        }
    return image;
}

// Whether `picture` appears pixel for pixel somewhere in `area`.
bool Shows(const QImage& area, const QImage& picture) {
    const QImage a = area.convertToFormat(QImage::Format_RGB32);
    for (int top = 0; top + picture.height() <= a.height(); ++top)
        for (int left = 0; left + picture.width() <= a.width(); ++left) {
            bool same = true;
            for (int y = 0; same && y < picture.height(); ++y)
                for (int x = 0; same && x < picture.width(); ++x)
                    same = a.pixel(left + x, top + y) == picture.pixel(x, y);
            if (same)
                return true;
        }
    return false;
}

// The tab that holds the combo on show, as a user would have it.
void ShowTabOf(QComboBox* combo) {
    auto* pages =
        qobject_cast<QTabWidget*>(FindNamed(combo->window(), QStringLiteral("PageControl1")));
    for (int page = 0; page < pages->count(); ++page)
        if (pages->widget(page)->isAncestorOf(combo))
            pages->setCurrentIndex(page);
}

// What the open list of a combo draws in a species' row.
QImage ShownRow(QComboBox* combo, int species) {
    ShowTabOf(combo);
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    const QModelIndex index = list->model()->index(species, 0);
    list->scrollTo(index);
    const QImage shot = list->viewport()->grab().toImage();
    const QRect row = list->visualRect(index);
    combo->hidePopup();
    return shot.copy(row);
}

int RowHeight(QComboBox* combo, int species) {
    combo->showPopup();
    const int height =
        combo->view()->visualRect(combo->view()->model()->index(species, 0)).height();
    combo->hidePopup();
    return height;
}

// The tool tip a user gets by resting the mouse on the combo.
QString AskToolTip(QComboBox* combo) {
    QToolTip::hideText();
    const QPoint at = combo->rect().center();
    QHelpEvent event(QEvent::ToolTip, at, combo->mapToGlobal(at));
    QApplication::sendEvent(combo, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

QImage ToolTipPicture(const QString& tip) {
    const auto match =
        QRegularExpression(QStringLiteral("src=\"data:image/png;base64,([^\"]+)\"")).match(tip);
    if (!match.hasMatch())
        return {};
    return QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()))
        .convertToFormat(QImage::Format_RGB32);
}

std::vector<std::uint8_t> WithoutPicture(std::vector<std::uint8_t> rom, TGameVersion version,
                                         std::initializer_list<int> species) {
    for (const int s : species)
        rom[fixtures::PictureRecordAt(version, s)] ^= 0xFF; // no longer its own number
    return rom;
}

std::vector<std::uint8_t> NoPictures(TGameVersion version) {
    std::vector<std::uint8_t> rom = fixtures::BuildRom(version);
    for (int species = 1; species <= 151; ++species)
        rom = WithoutPicture(std::move(rom), version, {species});
    return rom;
}

} // namespace

class SpeciesPicturesTest : public TWindowTestCase {
    Q_OBJECT

private slots:
    void initTestCase() { QAccessible::setActive(true); }

    void aListShowsThePicturesOfTheOpenFile_data() {
        QTest::addColumn<TGameVersion>("version");
        QTest::addColumn<QByteArray>("combo");
        QTest::newRow("Red, PokéBall 1") << TGameVersion::Red << QByteArray("cmbStart1");
        QTest::newRow("Blue, first battle") << TGameVersion::Blue << QByteArray("cmbRStart3");
        QTest::newRow("Yellow, Oak's catch") << TGameVersion::Yellow << QByteArray("cmbywild");
        QTest::newRow("Yellow, rival's member") << TGameVersion::Yellow << QByteArray("cmbRival2");
    }

    void aListShowsThePicturesOfTheOpenFile() {
        QFETCH(TGameVersion, version);
        QFETCH(QByteArray, combo);
        OpenRom(*w, *dir, fixtures::BuildRom(version));
        TSpeciesPictures& pictures = w->frmMain->SpeciesPictures();
        QCOMPARE(pictures.Decodings(), 0); // nothing at Open

        auto* list = w->Main<QComboBox>(combo.constData());
        for (int species : {1, 25, 133, 151})
            QVERIFY2(Shows(ShownRow(list, species), Expected(species)),
                     qPrintable(SpeciesText(species)));
        QVERIFY(!Shows(ShownRow(list, 26), Expected(25)));
        // A screen reader still meets each row by its species' name alone.
        list->showPopup();
        QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(list->view());
        for (int species : {0, 25, 151})
            QCOMPARE(rows->child(species)->text(QAccessible::Name), SpeciesText(species));
        list->hidePopup();
        // Rows keep the game's frame, so the names line up; Missingno. has no picture.
        QVERIFY(RowHeight(list, 0) >= Frame);
        QCOMPARE(RowHeight(list, 0), RowHeight(list, 151));

        // Once for the file, whatever list or tool tip asks next.
        for (const char* other : {"cmbRival6", "cmbyrivalstart", "cmbStart2"})
            ShownRow(w->Main<QComboBox>(other), 7);
        AskToolTip(list);
        QCOMPARE(pictures.Decodings(), 1);
    }

    void anotherFileShowsItsOwnPictures() {
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red), "first.gb");
        auto* list = w->Main<QComboBox>("cmbRStart1");
        QVERIFY(Shows(ShownRow(list, 25), Expected(25)));

        // Pikachu drawn in Ivysaur's palette in the second file.
        QVERIFY(fixtures::FixtureColours(2) != fixtures::FixtureColours(25));
        auto rom = fixtures::BuildRom(TGameVersion::Red);
        rom[fixtures::PaletteNumberAt(TGameVersion::Red, 25)] =
            rom[fixtures::PaletteNumberAt(TGameVersion::Red, 2)];
        OpenRom(*w, *dir, rom, "second.gb");
        QVERIFY(Shows(ShownRow(list, 25), Expected(25, 2)));
        QVERIFY(!Shows(ShownRow(list, 25), Expected(25)));
        QCOMPARE(ToolTipPicture(AskToolTip(w->Main<QComboBox>("cmbStart1"))).isNull(), false);
        QCOMPARE(w->frmMain->SpeciesPictures().Decodings(), 2);
    }

    void namesOnlyWithoutAFileOrAPicture_data() {
        QTest::addColumn<bool>("openFirst");
        QTest::addColumn<bool>("openNone");
        QTest::newRow("no file open") << false << false;
        QTest::newRow("a file without pictures") << false << true;
        QTest::newRow("a file without pictures after one with") << true << true;
    }

    void namesOnlyWithoutAFileOrAPicture() {
        QFETCH(bool, openFirst);
        QFETCH(bool, openNone);
        auto* list = w->Main<QComboBox>("cmbStart2");
        if (openFirst) {
            OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Blue), "pictures.gb");
            QVERIFY(RowHeight(list, 25) >= Frame);
        }
        if (openNone)
            OpenRom(*w, *dir, NoPictures(TGameVersion::Blue), "none.gb");
        QVERIFY(RowHeight(list, 25) < Frame);
        QVERIFY(!Shows(ShownRow(list, 25), Expected(25)));
        if (!openNone)
            QVERIFY(AskToolTip(list).isEmpty()); // nothing chosen: no tool tip
        list->setCurrentIndex(25);
        const QString tip = AskToolTip(list);
        QVERIFY2(tip.contains(QStringLiteral("Pikachu<br>No. 025")), qPrintable(tip));
        QVERIFY2(!tip.contains(QStringLiteral("<img")), qPrintable(tip));
    }

    void aSpeciesWithoutAPictureShowsItsNameAmongTheOthers() {
        OpenRom(*w, *dir,
                WithoutPicture(fixtures::BuildRom(TGameVersion::Red), TGameVersion::Red, {25}));
        auto* list = w->Main<QComboBox>("cmbStart1");
        QVERIFY(!Shows(ShownRow(list, 25), Expected(25)));
        QVERIFY(Shows(ShownRow(list, 26), Expected(26)));
        QCOMPARE(RowHeight(list, 25), RowHeight(list, 26));
        PickSpecies(list, 25);
        QVERIFY(ToolTipPicture(AskToolTip(list)).isNull());
    }

    void theToolTipShowsTheSpeciesTwiceTheSizeWithNameAndNumber_data() {
        QTest::addColumn<QByteArray>("combo");
        QTest::addColumn<int>("species");
        QTest::addColumn<QString>("words");
        QTest::newRow("Pikachu") << QByteArray("cmbStart3") << 25
                                 << QStringLiteral("Pikachu<br>No. 025");
        QTest::newRow("Mew, seven tiles")
            << QByteArray("cmbRStart2") << 151 << QStringLiteral("Mew<br>No. 151");
        QTest::newRow("Farfetch'd, a rival's member")
            << QByteArray("cmbRival1") << 83 << QStringLiteral("Farfetch'd<br>No. 083");
    }

    void theToolTipShowsTheSpeciesTwiceTheSizeWithNameAndNumber() {
        QFETCH(QByteArray, combo);
        QFETCH(int, species);
        QFETCH(QString, words);
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        auto* list = w->Main<QComboBox>(combo.constData());
        ShowTabOf(list);
        PickSpecies(list, species);
        const QString tip = AskToolTip(list);
        QVERIFY2(tip.contains(words), qPrintable(tip));

        const QImage expected = Expected(species);
        const QImage shown = ToolTipPicture(tip);
        QCOMPARE(shown.size(), expected.size() * 2);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                QCOMPARE(shown.pixel(x, y), expected.pixel(x / 2, y / 2));

        // A screen reader reads the tool tip as words: the name and number, no markup.
        QWidget* label = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                label = top;
        QVERIFY(label);
        const QString read = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        QVERIFY2(read.contains(SpeciesText(species)), qPrintable(read));
        QVERIFY2(read.contains(QStringLiteral("No. %1").arg(species, 3, 10, QLatin1Char('0'))),
                 qPrintable(read));
        QVERIFY2(!read.contains(QLatin1Char('<')) && !read.contains(QStringLiteral("data:")),
                 qPrintable(read));
        // The control keeps its own description: the tool tip is not its text.
        QVERIFY(list->toolTip().isEmpty());
    }

    void missingnoHasItsNameAlone() {
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Yellow));
        auto* list = w->Main<QComboBox>("cmbfollow");
        PickSpecies(list, 0);
        QCOMPARE(AskToolTip(list), QStringLiteral("<p align=\"center\">Missingno.</p>"));
    }

    void theClosedComboShowsTheNameAlone() {
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        auto* combo = w->Main<QComboBox>("cmbStart1");
        ShownRow(combo, 1);
        AskToolTip(combo);
        // The pictures are the open list's own: the items the closed combo draws have none.
        for (const char* name : SpeciesComboNames)
            for (int species = 0; species < SpeciesCount; ++species)
                QVERIFY2(w->Main<QComboBox>(name)->itemIcon(species).isNull(), name);
        // The longest name still fits the field of a closed combo of the form's width.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        int widest = 0;
        for (int species = 0; species < SpeciesCount; ++species)
            widest = std::max(widest, combo->fontMetrics().horizontalAdvance(SpeciesText(species)));
        QVERIFY2(widest <= field.width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(widest).arg(field.width())));
    }
};

QTEST_MAIN(SpeciesPicturesTest)
#include "SpeciesPicturesTest.moc"
