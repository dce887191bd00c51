/*
 * Builds the modal new-project dialog. The left side has width and height combos filled from the
 * offered size lists, plus a colour-type combo. The right side has four radio rows for the first
 * spot's kind and a field for the spot's name. Choosing a kind, by its radio button or its label,
 * puts in a proposed name for that kind; retranslate() renews the captions and that proposal while
 * keeping what the operator chose or typed. OK passes the choices to newProjectOk and, when that
 * gives a result, applies it to the dialog's result and the shared state. Every other exit goes
 * through done(), which applies the cancel.
 */
#include "app/ui/TFormNewProject.h"

#include "base/core/TextTable.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A label that checks its radio button when clicked.
class ClickLabel : public QLabel {
public:
    // The click action is passed in, so one label class serves every kind's row.
    ClickLabel(std::function<void()> onClick, QWidget* parent) : QLabel(parent), onClick_(std::move(onClick)) {
        setWordWrap(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Calls the stored action on release of any mouse button.
    void mouseReleaseEvent(QMouseEvent*) override { onClick_(); }

private:
    std::function<void()> onClick_;
};

} // namespace

TFormNewProject::TFormNewProject(MainState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state) {
    setObjectName(QStringLiteral("FormNewProject"));
    setFixedSize(600, 333);
    setModal(true);

    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    sLabelFX1 = new QLabel(this);
    QFont bold = sLabelFX1->font();
    bold.setBold(true);
    sLabelFX1->setFont(bold);
    left->addWidget(sLabelFX1);
    sLabelFX4 = new QLabel(this);
    left->addWidget(sLabelFX4);
    auto* sizes = new QGridLayout;
    sLabelFX3 = new QLabel(this);
    sLabelFX5 = new QLabel(this);
    cbX = new QComboBox(this);
    cbY = new QComboBox(this);
    cbX->setObjectName(QStringLiteral("cbX"));
    cbY->setObjectName(QStringLiteral("cbY"));
    // The lists' order gives each index its meaning. OK passes on the indices, not the numbers,
    // and the main window stores those indices between openings.
    for (int w : kOfferedWidths)
        cbX->addItem(QString::number(w));
    for (int h : kOfferedHeights)
        cbY->addItem(QString::number(h));
    // The starting choice is index 6 of the widths and index 3 of the heights. The main window
    // sets both again before each opening.
    cbX->setCurrentIndex(6);
    cbY->setCurrentIndex(3);
    sizes->addWidget(sLabelFX3, 0, 0);
    sizes->addWidget(cbX, 0, 1);
    sizes->addWidget(sLabelFX5, 1, 0);
    sizes->addWidget(cbY, 1, 1);
    left->addLayout(sizes);
    cbTyp = new QComboBox(this);
    cbTyp->setObjectName(QStringLiteral("cbTyp"));
    // The item order is the colour-type index that OK passes on.
    cbTyp->addItems(colourTypeNames());
    cbTyp->setCurrentIndex(0);
    left->addWidget(cbTyp);
    left->addStretch(1);
    top->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    sLabelFX2 = new QLabel(this);
    sLabelFX2->setFont(bold);
    right->addWidget(sLabelFX2);
    auto* kinds = new QGridLayout;
    // Each call creates one kind's radio button and clickable label, both of which call choose
    // with that kind. rb and label are references, so the lambda fills the member pointers.
    const auto row = [&](int r, QRadioButton*& rb, QLabel*& label, int type) {
        rb = new QRadioButton(this);
        label = new ClickLabel([this, type] { choose(type); }, this);
        // clicked fires on user activation, not on setChecked, so checking a button from code does
        // not run choose again.
        connect(rb, &QRadioButton::clicked, this, [this, type] { choose(type); });
        kinds->addWidget(rb, r, 0);
        kinds->addWidget(label, r, 1);
    };
    row(0, rbText, slText, kFirstText);
    row(1, rbGFX, slGFX, kFirstObrazek);
    row(2, rbAnim, lbAnim, kFirstAnim);
    row(3, rbParam, slParam, kFirstParam);
    right->addLayout(kinds);
    lPodajNazweSpotu = new QLabel(this);
    right->addWidget(lPodajNazweSpotu);
    eNazwaSpotu = new QLineEdit(this);
    eNazwaSpotu->setObjectName(QStringLiteral("eNazwaSpotu"));
    right->addWidget(eNazwaSpotu);
    right->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(this);
    btnAnuluj = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    btnOK->setDefault(true);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnuluj);
    right->addLayout(buttons);
    top->addLayout(right, 1);

    connect(btnOK, &QPushButton::clicked, this, &TFormNewProject::btnOKClick);
    connect(btnAnuluj, &QPushButton::clicked, this, &TFormNewProject::btnAnulujClick);
    // Checking Text from code proposes no name. retranslate below then finds the empty field equal
    // to the empty proposal and fills in the Text kind's name.
    rbText->setChecked(true);
    // The names the language binding finds the captions by.
    const std::pair<QWidget*, const char*> names[] = {
        {sLabelFX1, "sLabelFX1"}, {sLabelFX2, "sLabelFX2"}, {sLabelFX3, "sLabelFX3"}, {sLabelFX4, "sLabelFX4"},
        {sLabelFX5, "sLabelFX5"}, {slText, "slText"},       {slGFX, "slGFX"},         {lbAnim, "lbAnim"},
        {slParam, "slParam"},     {lPodajNazweSpotu, "lPodajNazweSpotu"}};
    // The table is built from member pointers, so it can only come after every widget exists.
    for (const auto& [w, name] : names)
        w->setObjectName(QString::fromLatin1(name));
    // Fills the title, the colour-type names and the first proposed name.
    retranslate();
}

void TFormNewProject::retranslate() {
    setWindowTitle(TTranslator::Get(811));
    // The words change, the chosen colour type stays.
    const QStringList types = colourTypeNames();
    // Items are renamed in place, bounded by both counts, so the selected index survives a
    // language change.
    for (int i = 0; i < cbTyp->count() && i < types.size(); ++i)
        cbTyp->setItemText(i, types[i]);
    // A proposed name follows the language; a typed one stays.
    if (eNazwaSpotu->text() == proposed_) {
        proposed_ = firstSpotName(checkedType());
        eNazwaSpotu->setText(proposed_);
    }
}

void TFormNewProject::choose(int spotType) {
    (spotType == kFirstObrazek ? rbGFX : spotType == kFirstAnim ? rbAnim : spotType == kFirstParam ? rbParam : rbText)
        ->setChecked(true);
    // A fresh choice always replaces the name field, even a name the operator typed.
    proposed_ = firstSpotName(spotType);
    eNazwaSpotu->setText(proposed_);
}

int TFormNewProject::checkedType() const {
    // The buttons are checked in a fixed order, with Text as the fallback, so if no button is
    // checked the kind is Text.
    if (rbGFX->isChecked())
        return kFirstObrazek;
    if (rbAnim->isChecked())
        return kFirstAnim;
    if (rbParam->isChecked())
        return kFirstParam;
    return kFirstText;
}

void TFormNewProject::btnOKClick() {
    const auto c = newProjectOk(eNazwaSpotu->text(), checkedType(), cbX->currentIndex(), cbY->currentIndex(),
                                cbTyp->currentIndex());
    if (!c)
        return; // a size list without a selection keeps the dialog open
    // The result is applied before accept(), so the main window can read it as soon as exec()
    // returns.
    applyNewProjectOk(*c, d_, state_);
    accept();
}

// Going through reject() means going through done(), so the cancel is applied in one place.
void TFormNewProject::btnAnulujClick() { reject(); }

void TFormNewProject::done(int r) {
    // Escape and the title bar's close button leave as "Anuluj" does: nothing of an earlier
    // OK may stand for this opening.
    if (r != QDialog::Accepted) applyNewProjectCancel(d_, state_);
    // accept() also passes through here, with Accepted, and skips the cancel. The base call then
    // hides the dialog and ends exec().
    QDialog::done(r);
}
