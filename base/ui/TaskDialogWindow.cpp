/*
 * Builds a task dialog from an ask::TaskDialog description, top to bottom. The head row holds the
 * icon, instruction, content and optional input line. Below it come the radio choices, the
 * expandable text, the verification box, the buttons and the footer. Every button, custom or
 * common, ends the dialog through finish(), which gathers the radio, verification and input states
 * into result_ and accepts. result() hands that back to the caller. A dialog closed without a
 * button keeps the Cancel set at the end of construction.
 */
#include "base/ui/TaskDialogWindow.h"

#include "base/core/TextTable.h"
#include "base/ui/WindowFit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The constructor asks for an icon only when it is not None, so the SP_CustomBase fallback is not
// drawn from there.
QStyle::StandardPixmap pixmapFor(ask::Icon icon) {
    switch (icon) {
    case ask::Icon::Information: return QStyle::SP_MessageBoxInformation;
    case ask::Icon::Warning: return QStyle::SP_MessageBoxWarning;
    case ask::Icon::Error: return QStyle::SP_MessageBoxCritical;
    case ask::Icon::Question: return QStyle::SP_MessageBoxQuestion;
    case ask::Icon::None: break;
    }
    return QStyle::SP_CustomBase;
}

// Word wrap keeps a long text from widening the dialog past its minimum. Plain format shows any
// markup literally.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// A button's caption shows every "&" it holds instead of taking one as its shortcut.
QString literalCaption(QString caption) {
    // For example, "Save & Exit" becomes "Save && Exit", which Qt draws as "Save & Exit" with no
    // mnemonic.
    return caption.replace(u'&', QStringLiteral("&&"));
}

} // namespace

TaskDialogWindow::TaskDialogWindow(const ask::TaskDialog& d, QWidget* parent) : QDialog(parent) {
    setWindowTitle(d.title.isEmpty() ? ask::applicationTitle() : d.title);
    setObjectName(d.name);
    // Wide enough for an instruction, a list of characters or a display's data on one line,
    // and for the title bar to show the title.
    setMinimumWidth(std::max(420, ui::titleBarWidth(windowTitle())));
    auto* top = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    if (d.icon != ask::Icon::None) {
        auto* icon = new QLabel(this);
        // Style icons are scalable, so a 32 by 32 pixmap is asked for explicitly.
        icon->setPixmap(style()->standardIcon(pixmapFor(d.icon)).pixmap(32, 32));
        icon->setAlignment(Qt::AlignTop);
        head->addWidget(icon);
    }
    auto* texts = new QVBoxLayout;
    if (!d.instruction.isEmpty()) {
        auto* l = plainLabel(d.instruction, this);
        QFont f = l->font();
        f.setBold(true);
        // The instruction is 1.2 times the label's point size, so a 10 pt font becomes 12 pt.
        f.setPointSizeF(f.pointSizeF() * 1.2);
        l->setFont(f);
        texts->addWidget(l);
    }
    if (!d.content.isEmpty())
        texts->addWidget(plainLabel(d.content, this));
    if (d.withInput) {
        input_ = new QLineEdit(d.inputText, this);
        input_->setObjectName(QStringLiteral("input"));
        // Selecting the preset text lets the first keystroke replace it.
        input_->selectAll();
        texts->addWidget(input_);
    }
    head->addLayout(texts, 1);
    top->addLayout(head);

    // The starting radio is defaultRadio when it is non-zero, otherwise the first choice's id, and
    // 0 with no radios. For example, ids 5 and 6 with defaultRadio 0 start on 5. A defaultRadio
    // that matches no id leaves every radio unchecked but stays in result_.radio.
    result_.radio = d.radios.empty() ? 0 : (d.defaultRadio ? d.defaultRadio : d.radios.front().id);
    if (!d.radios.empty()) {
        radios_ = new QButtonGroup(this);
        for (const ask::Choice& c : d.radios) {
            auto* r = new QRadioButton(literalCaption(c.caption), this);
            // The choice id becomes the group id, so checkedId() in finish returns the caller's id
            // directly.
            radios_->addButton(r, c.id);
            r->setChecked(c.id == result_.radio);
            top->addWidget(r);
        }
    }

    if (!d.expandedText.isEmpty()) {
        auto* toggle = new QToolButton(this);
        // Without its own caption, the toggle uses the translated default text.
        toggle->setText(literalCaption(d.expandButtonCaption.isEmpty() ? TTranslator::Get(1219)
                                                                       : d.expandButtonCaption));
        toggle->setCheckable(true);
        toggle->setArrowType(Qt::RightArrow);
        toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        auto* more = plainLabel(d.expandedText, this);
        more->setVisible(false);
        connect(toggle, &QToolButton::toggled, this, [this, toggle, more](bool on) {
            more->setVisible(on);
            toggle->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
            // The dialog grows (and shrinks) with the text, rather than squeeze it.
            layout()->activate();
            adjustSize();
        });
        top->addWidget(toggle);
        top->addWidget(more);
    }

    if (!d.verificationText.isEmpty()) {
        verification_ = new QCheckBox(literalCaption(d.verificationText), this);
        verification_->setChecked(d.verificationChecked);
        top->addWidget(verification_);
    }

    auto* box = new QDialogButtonBox(this);
    for (const ask::Choice& c : d.buttons) {
        auto* b = box->addButton(literalCaption(c.caption), QDialogButtonBox::ActionRole);
        b->setObjectName(QStringLiteral("button%1").arg(c.id));
        // Only the button whose id equals defaultButton becomes the default, so Enter presses it.
        if (c.id == d.defaultButton)
            b->setDefault(true);
        connect(b, &QPushButton::clicked, this, [this, id = c.id] { finish(id); });
    }
    // Each entry pairs a commonButtons flag bit with Qt's standard button and the reply finish
    // receives. The button box arranges standard buttons by its own layout rules, not by this
    // table's order.
    const struct {
        unsigned flag;
        QDialogButtonBox::StandardButton button;
        int reply;
    } commons[] = {{ask::cbOk, QDialogButtonBox::Ok, ask::Ok},       {ask::cbYes, QDialogButtonBox::Yes, ask::Yes},
                   {ask::cbNo, QDialogButtonBox::No, ask::No},       {ask::cbCancel, QDialogButtonBox::Cancel, ask::Cancel},
                   {ask::cbRetry, QDialogButtonBox::Retry, ask::Retry}, {ask::cbClose, QDialogButtonBox::Close, ask::Close}};
    for (const auto& c : commons)
        if (d.commonButtons & c.flag) {
            auto* b = box->addButton(c.button);
            connect(b, &QPushButton::clicked, this, [this, r = c.reply] { finish(r); });
        }
    top->addWidget(box);

    if (!d.footer.isEmpty()) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        top->addWidget(line);
        top->addWidget(plainLabel(d.footer, this));
    }
    // Set last, so Escape or the title bar's close button, which never reach finish, report
    // Cancel.
    result_.button = ask::Cancel;
}

// Records the pressed button, then reads only the controls that exist. The other fields keep the
// values they already had.
void TaskDialogWindow::finish(int button) {
    result_.button = button;
    // checkedId() is -1 when no radio is checked, and then the starting value stays.
    if (radios_ && radios_->checkedId() != -1)
        result_.radio = radios_->checkedId();
    if (verification_)
        result_.verification = verification_->isChecked();
    if (input_)
        result_.input = input_->text();
    accept();
}
