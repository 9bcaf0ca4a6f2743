#pragma once

// The main window as the user meets it, offscreen, with every dialog answered through a seam
// of our own: Open is handed a path, message boxes are recorded, nothing blocks.

#include "ui/Unit1.h"
#include "ui/UserDialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

namespace gauntry::reliability {

struct TMessage {
    enum class Kind { Warning, Information, Error, Question };
    Kind kind;
    QString text;
};

class TScriptedDialogs : public TUserDialogs {
public:
    std::deque<QString> paths; // what Open is given, in turn; none left: cancelled
    std::vector<TMessage> shown;

    std::optional<QString> AskRomPath(QWidget*) override;
    void Warn(QWidget*, const QString& text) override;
    void Inform(QWidget*, const QString& caption, const QString& text) override;
    void ReportError(QWidget*, const QString& text) override;
    bool AskYesNo(QWidget*, const QString& text) override; // always No
    bool OpenAddress(const QUrl&) override;

    std::vector<TMessage> Of(TMessage::Kind kind) const;
};

struct TWindow {
    TWindow();
    ~TWindow();
    TScriptedDialogs dialogs;
    std::unique_ptr<TfrmMain> frmMain;

    // File, Open ROM... with this file chosen.
    void Open(const std::filesystem::path& path);
    void Save() { frmMain->mnuSaveClick(); }

    // The first rival battle's case 1 level on the starter tab: an edit the user can make
    // on any Red or Blue ROM, written at 0x3A1E4.
    void SetFirstBattleLevel(int level);
    int FirstBattleLevel() const;

    // What the user can see, and the state behind it, one line each.
    QStringList State() const;
};

inline constexpr std::int32_t FirstBattleLevelSite = 0x3A1E4;

QString PathText(const std::filesystem::path& path);

} // namespace gauntry::reliability
