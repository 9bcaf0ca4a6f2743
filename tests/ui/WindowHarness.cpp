// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowHarness.h"

#include <cerrno>

#include "model/RivalBattles.h"
#include "model/Species.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace gauntry::testing {

// Stands in for the user in the window tests, answering what the main window asks and working its
// controls. The dialog methods note what they were given, then take the front of a queue that the
// test filled beforehand; an empty queue gives a fixed reply, so answers must be queued before the
// action that asks for them. The free functions find controls by object name and send them mouse,
// key and drop events, so that the window's own handlers do the work. Snapshot reads the resulting
// state back as lines of text that two moments can be compared by.
std::optional<QString> TRecordingDialogs::AskRomPath(QWidget*) {
    ++romPathAsked;
    if (romPaths.empty())
        return std::nullopt;
    QString path = romPaths.front();
    romPaths.pop_front();
    return path;
}

void TRecordingDialogs::Warn(QWidget*, const QString& text) {
    // The message is recorded before the hook runs, so the hook already finds it at the back of
    // `shown`.
    shown.push_back({TShownMessage::Kind::Warning, QStringLiteral("Warning"), text});
    if (whileWarned)
        whileWarned();
}

void TRecordingDialogs::Inform(QWidget*, const QString& caption, const QString& text) {
    shown.push_back({TShownMessage::Kind::Information, caption, text});
    if (whileInformed)
        whileInformed();
}

void TRecordingDialogs::ReportError(QWidget*, const QString& text) {
    shown.push_back({TShownMessage::Kind::Error, QStringLiteral("Error"), text});
}

bool TRecordingDialogs::AskYesNo(QWidget*, const QString& text) {
    // The caption is "Warning" but the kind is Question, so Shown(Kind::Warning) leaves these out:
    // filter by kind, not by caption.
    shown.push_back({TShownMessage::Kind::Question, QStringLiteral("Warning"), text});
    if (answers.empty())
        return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

TUnsavedAnswer TRecordingDialogs::AskSaveEdits(QWidget*, const QString& text) {
    unsavedAsked.push_back(text);
    // The hook runs before the queue is looked at, so it may still push the answer to this very
    // question.
    if (whileAskedToSave)
        whileAskedToSave();
    if (unsavedAnswers.empty())
        return TUnsavedAnswer::Discard;
    const TUnsavedAnswer answer = unsavedAnswers.front();
    unsavedAnswers.pop_front();
    return answer;
}

TBothChangedAnswer TRecordingDialogs::AskBothChanged(QWidget*, const QString& text) {
    bothChangedAsked.push_back(text);
    if (bothChangedAnswers.empty())
        return TBothChangedAnswer::Cancel;
    const TBothChangedAnswer answer = bothChangedAnswers.front();
    bothChangedAnswers.pop_front();
    return answer;
}

namespace {

// Takes the next answer off the queue, or gives nullopt, which the callers pass on as a cancel.
// With two paths queued, the third call is the first to cancel.
template <typename T> std::optional<T> Take(std::deque<T>& answers) {
    if (answers.empty())
        return std::nullopt;
    T answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace

std::optional<QString> TRecordingDialogs::AskSaveRomPath(QWidget*, const QString& suggested) {
    // The suggestion is kept even when the answer is a cancel, so a test can check the proposed
    // name without saving anything.
    saveRomPathsSuggested.push_back(suggested);
    return Take(saveRomPaths);
}

std::optional<QString> TRecordingDialogs::AskPatchPath(QWidget*, const QString& suggested) {
    patchPathsSuggested.push_back(suggested);
    return Take(patchPaths);
}

std::optional<TRandomizeOptions>
TRecordingDialogs::AskRandomize(QWidget*, const TRandomizeOptions& suggested) {
    drawsSuggested.push_back(suggested);
    return Take(draws);
}

std::optional<TEmulatorChoice> TRecordingDialogs::AskEmulator(QWidget*,
                                                              const TEmulatorChoice& suggested,
                                                              const QString& copiesFolder) {
    // Both lists grow by one per call, so the same index in each belongs to the same question.
    emulatorsSuggested.push_back(suggested);
    copyFoldersShown.push_back(copiesFolder);
    return Take(emulators);
}

bool TRecordingDialogs::OpenAddress(const QUrl& address) {
    // Recorded even when `browserStarts` is false: the list holds the addresses asked for, not
    // those opened.
    addresses.push_back(address);
    return browserStarts;
}

std::vector<TShownMessage> TRecordingDialogs::Shown(TShownMessage::Kind kind) const {
    std::vector<TShownMessage> result;
    for (const TShownMessage& message : shown)
        if (message.kind == kind)
            result.push_back(message);
    return result;
}

QObject* FindNamed(const QObject* root, const QString& name) {
    // findChild looks at descendants alone, so the root is compared first. No match gives nullptr,
    // which Child turns into a qFatal.
    if (root->objectName() == name)
        return const_cast<QObject*>(root);
    return root->findChild<QObject*>(name);
}

QString PathText(const std::filesystem::path& path) {
    // Qt's own form, as the file dialogs and drops give it: "/" between names everywhere.
    return QDir::fromNativeSeparators(QString::fromStdU16String(path.u16string()));
}

QString OpenRom(TWindows& w, const fixtures::TTempDir& dir, const std::vector<std::uint8_t>& rom,
                const std::string& name) {
    const QString path = PathText(dir.Write(name, rom));
    // The path joins the back of the queue, so one left over from an earlier step would be opened
    // in its place. The path returned is the file written here, whether or not the window accepted
    // it.
    w.dialogs.romPaths.push_back(path);
    w.frmMain->mnuOpenClick();
    return path;
}

void ClickLocation(TWindows& w, int location) {
    auto* list = w.Main<QListWidget>("lstLocation");
    const QRect row = list->visualItemRect(list->item(location));
    // A list gets its mouse events on its viewport, and visualItemRect is in the viewport's
    // coordinates, so the click goes there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
}

void ClickCase(TWindows& w, int caseNumber) {
    const QByteArray name = "btnstart" + QByteArray::number(caseNumber);
    QTest::mouseClick(w.Main<QRadioButton>(name.constData()), Qt::LeftButton);
}

// The combo must be enabled and the position one the arrow keys can reach, or the index stops
// short and the loop does not end. Going from 3 to 6 also selects 4 and 5 on the way, so the
// change handlers run for those too.
void PickSpecies(QComboBox* combo, int position) {
    // The arrow keys on a closed list pick the next entry, as a user's pick does.
    while (combo->currentIndex() < position)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > position)
        QTest::keyClick(combo, Qt::Key_Up);
}

void ShowBattle(TWindows& w, int location, int caseNumber) {
    // The tab is turned first so that the list is on the visible page when it is clicked.
    w.Main<QTabWidget>("PageControl1")->setCurrentIndex(1);
    ClickLocation(w, location);
    if (caseNumber != NoCase)
        ClickCase(w, caseNumber);
}

QComboBox* MemberSpecies(const TWindows& w, int slot) {
    // Slot 3 gives "cmbRival3". The temporary name lives until the end of the full expression,
    // which is long enough for the lookup.
    return w.Main<QComboBox>(QByteArray("cmbRival" + QByteArray::number(slot)).constData());
}

QSpinBox* MemberLevel(const TWindows& w, int slot) {
    return w.Main<QSpinBox>(QByteArray("txtrlevel" + QByteArray::number(slot)).constData());
}

void TypeLevel(QSpinBox* edit, int level) {
    // Without the selection the digits would be put in beside the old ones instead of replacing
    // them.
    edit->selectAll();
    QTest::keyClicks(edit, QString::number(level));
    QTest::keyClick(edit, Qt::Key_Return);
}

void LeaveMember(TWindows& w, const TMemberLeft& member) {
    // The battle has to be on show before the member controls are touched, since the same six
    // pairs serve whichever party is shown.
    ShowBattle(w, member.location, member.caseNumber);
    PickSpecies(MemberSpecies(w, member.slot), SpeciesNamed(member.species));
    TypeLevel(MemberLevel(w, member.slot), member.level);
}

void DropFiles(TWindows& w, const QList<QUrl>& urls) {
    // The events hold a pointer to this data, so it must outlive both of them, and it also stays
    // alive through processEvents.
    QMimeData data;
    data.setUrls(urls);
    const QPointF at(240, 300);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.frmMain.get(), &enter);
    // Qt gives a drop only to a widget that accepted the drag, so a refused drag ends here and the
    // window sees no drop.
    if (!enter.isAccepted())
        return;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.frmMain.get(), &drop);
    // The window acts once the drop has returned.
    QCoreApplication::processEvents();
}

QList<QUrl> FileUrls(const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    return urls;
}

namespace {

// The submenu as the user finds it on opening it.
QMenu* OpenRecentMenu(const TWindows& w) {
    auto* menu = w.Main<QMenu>("mnuOpenRecent");
    // popup() emits aboutToShow, where a menu can be filled, and the actions stay readable after
    // it is hidden.
    menu->popup(QPoint(0, 0));
    menu->hide();
    return menu;
}

} // namespace

QStringList RecentFiles(const TWindows& w) {
    QStringList paths;
    for (QAction* action : OpenRecentMenu(w)->actions())
        if (action->data().isValid())
            paths << action->data().toString();
    return paths;
}

QAction* RecentEntry(const TWindows& w, const QString& path) {
    for (QAction* action : OpenRecentMenu(w)->actions())
        if (action->data().toString() == path)
            return action;
    return nullptr;
}

QString SpeciesText(int position) {
    const std::string_view name = SpeciesName(position);
    // A string_view need not end in a zero byte, so its size is passed along.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QStringList Snapshot(const TWindows& w) {
    QStringList lines;
    TfrmMain* main = w.frmMain.get();
    lines << QStringLiteral("status: %1 | %2")
                 .arg(main->StatusPanel(1)->text(), main->StatusPanel(2)->text());
    auto* pages = w.Main<QTabWidget>("PageControl1");
    lines << QStringLiteral("tabs: enabled %1, page %2")
                 .arg(pages->isEnabled())
                 .arg(pages->currentIndex());
    lines << QStringLiteral("save: %1").arg(w.Main<QAction>("mnuSave")->isEnabled());
    // isHidden reads the panel's own flag; isVisible would also be false while another tab is in
    // front, and a mere change of page would then show as a difference.
    lines << QStringLiteral("yellow panel: %1").arg(!w.Main<QWidget>("pnlYellow")->isHidden());
    lines << QStringLiteral("GroupBox1: %1").arg(w.Main<QGroupBox>("GroupBox1")->title());
    lines << QStringLiteral("location: %1").arg(w.Main<QListWidget>("lstLocation")->currentRow());
    for (const char* name : {"btnstart1", "btnstart2", "btnstart3"}) {
        auto* button = w.Main<QRadioButton>(name);
        lines << QStringLiteral("%1: %2 checked %3 shown %4 width %5")
                     .arg(QString::fromUtf8(name), button->text())
                     .arg(button->isChecked())
                     .arg(!button->isHidden())
                     .arg(button->width());
    }
    for (const char* name : SpeciesComboNames) {
        auto* combo = w.Main<QComboBox>(name);
        lines << QStringLiteral("%1: %2 enabled %3")
                     .arg(QString::fromUtf8(name), combo->currentText())
                     .arg(combo->isEnabled());
    }
    for (const char* name : LevelEditNames) {
        auto* edit = w.Main<QSpinBox>(name);
        lines << QStringLiteral("%1: %2 enabled %3")
                     .arg(QString::fromUtf8(name))
                     .arg(edit->value())
                     .arg(edit->isEnabled());
    }
    lines << QStringLiteral("version: %1").arg(main->VersionName());
    lines << QStringLiteral("path: %1").arg(main->RomPath());
    const auto& image = main->Image();
    // A hash stands for the whole ROM, so changed bytes show up as another number on one line.
    // Before a ROM is open the line says "none".
    lines << QStringLiteral("image: %1")
                 .arg(image
                          ? QString::number(qHashBits(image->Bytes().data(), image->Bytes().size()))
                          : QStringLiteral("none"));
    return lines;
}

int SpeciesNamed(const char* name) {
    // An unknown name makes value() throw, so a misspelt species stops the test instead of picking
    // another entry.
    return FindSpecies(name).value();
}

// `dialogs` is declared before `frmMain`, so it is built before the window receives it and
// destroyed after the window is gone.
TWindows::TWindows() : frmMain(std::make_unique<TfrmMain>(dialogs)) {
    frmAbout = frmMain->AboutWindow();
    frmMain->show();
}

TWindows::~TWindows() = default;

const char* const SpeciesComboNames[16] = {
    "cmbStart1", "cmbStart2", "cmbStart3", "cmbRStart1",     "cmbRStart2", "cmbRStart3",
    "cmbywild",  "cmbfollow", "cmbystart", "cmbyrivalstart", "cmbRival1",  "cmbRival2",
    "cmbRival3", "cmbRival4", "cmbRival5", "cmbRival6",
};

const char* const LevelEditNames[12] = {
    "txtrstartlevel1", "txtrstartlevel2", "txtrstartlevel3", "txtoaklevel",
    "txtystartlevel",  "txtyrstartlevel", "txtrlevel1",      "txtrlevel2",
    "txtrlevel3",      "txtrlevel4",      "txtrlevel5",      "txtrlevel6",
};

void TWindowTestCase::init() {
    w = std::make_unique<TWindows>();
    dir = std::make_unique<fixtures::TTempDir>();
}

void TWindowTestCase::cleanup() {
    // The windows go first, so that none is left when the folder with the files they opened is
    // removed.
    w.reset();
    dir.reset();
}

int TRefusingFileSystem::Rename(const std::string&, const std::string&) {
    // Fails as the POSIX call does, with -1 and the reason in errno, and touches neither file.
    errno = EACCES;
    return -1;
}

} // namespace gauntry::testing
