#include "WindowHarness.h"

namespace gauntry::testing {

std::optional<QString> TRecordingDialogs::AskRomPath(QWidget*) {
    ++romPathAsked;
    if (romPaths.empty())
        return std::nullopt;
    QString path = romPaths.front();
    romPaths.pop_front();
    return path;
}

void TRecordingDialogs::Warn(QWidget*, const QString& text) {
    shown.push_back({TShownMessage::Kind::Warning, QStringLiteral("Warning"), text});
}

void TRecordingDialogs::Inform(QWidget*, const QString& caption, const QString& text) {
    shown.push_back({TShownMessage::Kind::Information, caption, text});
}

void TRecordingDialogs::ReportError(QWidget*, const QString& text) {
    shown.push_back({TShownMessage::Kind::Error, QStringLiteral("Error"), text});
}

bool TRecordingDialogs::AskYesNo(QWidget*, const QString& text) {
    shown.push_back({TShownMessage::Kind::Question, QStringLiteral("Warning"), text});
    if (answers.empty())
        return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

bool TRecordingDialogs::OpenAddress(const QUrl& address) {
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
    if (root->objectName() == name)
        return const_cast<QObject*>(root);
    return root->findChild<QObject*>(name);
}

TWindows::TWindows() : frmMain(std::make_unique<TfrmMain>(dialogs)) {
    frmAbout = new TfrmAbout(dialogs, frmMain.get());
    frmMain->SetAboutWindow(frmAbout);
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

} // namespace gauntry::testing
