// SPDX-License-Identifier: GPL-3.0-or-later
#include "RandomizeDialog.h"

#include "WindowLook.h"

#include <QPushButton>

namespace gauntry {

namespace {

// Lets the user edit a set of randomizing options and hands them back through Options(). The
// constructor fills the widgets from the suggestion before it connects any signal, then the slots
// keep the OK button in step with the seed field and the explanation in step with the chosen rule.
// The widgets are the only store: nothing is copied into members, so Options() reads what is on
// screen.
QString FromCore(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The order of the combo's rows. Each row carries its enum value as item data, so reordering here
// does not change what Options() returns.
constexpr TStarterRule RuleOrder[] = {TStarterRule::ThreeStage, TStarterRule::Basic,
                                      TStarterRule::Any};

} // namespace

QValidator::State TSeedValidator::validate(QString& text, int&) const {
    // Intermediate lets the user clear the field and type afresh, yet does not count as acceptable
    // input. Invalid makes the line edit refuse the keystroke.
    if (text.isEmpty())
        return Intermediate;
    return ParseSeed(text.toStdString()) ? Acceptable : Invalid;
}

TRandomizeDialog::TRandomizeDialog(const TRandomizeOptions& suggested, QWidget* parent)
    : QDialog(parent) {
    setupUi(this);
    setFont(WindowFont());
    txtSeed->setValidator(new TSeedValidator(txtSeed));
    txtSeed->setText(QString::number(suggested.seed));
    for (const TStarterRule rule : RuleOrder) {
        cmbRule->addItem(FromCore(StarterRuleName(rule)), static_cast<int>(rule));
        cmbRule->setItemData(cmbRule->count() - 1, FromCore(StarterRuleMeaning(rule)),
                             Qt::ToolTipRole);
        if (rule == suggested.rule)
            cmbRule->setCurrentIndex(cmbRule->count() - 1);
    }
    // The range comes first, since setValue clamps to the range in force at that moment.
    txtRivalLevels->setRange(MinRivalLevelChange, MaxRivalLevelChange);
    txtRivalLevels->setValue(suggested.rivalLevels);
    // Called by hand, as the signal is not yet connected while the rows are added.
    RuleChosen();

    connect(btnNewSeed, &QPushButton::clicked, this, &TRandomizeDialog::btnNewSeedClick);
    connect(txtSeed, &QLineEdit::textChanged, this, &TRandomizeDialog::SeedEdited);
    connect(cmbRule, &QComboBox::currentIndexChanged, this, &TRandomizeDialog::RuleChosen);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter takes the draw from any control, the New Seed button included.
    buttonBox->button(QDialogButtonBox::Ok)->setDefault(true);
    txtSeed->setFocus();
    txtSeed->selectAll();
}

TRandomizeOptions TRandomizeDialog::Options() const {
    TRandomizeOptions options;
    // The fallback of 0 covers an empty field, during which OK is disabled.
    options.seed = ParseSeed(txtSeed->text().toStdString()).value_or(0);
    options.rule = static_cast<TStarterRule>(cmbRule->currentData().toInt());
    options.rivalLevels = txtRivalLevels->value();
    return options;
}

void TRandomizeDialog::btnNewSeedClick() {
    // Setting the text emits textChanged, so SeedEdited enables OK again if the field was empty.
    txtSeed->setText(QString::number(NewSeed()));
}

void TRandomizeDialog::SeedEdited() {
    // An empty field is no seed: OK, and so Enter, wait for one.
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(txtSeed->hasAcceptableInput());
}

void TRandomizeDialog::RuleChosen() {
    const QString meaning =
        FromCore(StarterRuleMeaning(static_cast<TStarterRule>(cmbRule->currentData().toInt())));
    // The rule's meaning is also used as a tool tip, as it stands; here it becomes a sentence with
    // a capital and exactly one full stop.
    QString sentence = meaning.left(1).toUpper() + meaning.mid(1);
    if (!sentence.endsWith(QLatin1Char('.')))
        sentence += QLatin1Char('.');
    lblRuleMeaning->setText(sentence + QLatin1Char(' ') + FromCore(RivalLinesLeftOut()) +
                            QLatin1Char('.'));
    cmbRule->setAccessibleDescription(lblRuleMeaning->text());
}

} // namespace gauntry
