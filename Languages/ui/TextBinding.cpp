/*
 * Puts texts from the text table into the widgets of every window that has been built. kTexts
 * lists, per row, the window class, an optional panel class that must exist, the control's object
 * name, which property takes the text and the text id. bindTexts walks the rows: findWindow
 * locates the window by class name, findControl searches it breadth first, textFor fetches and
 * cleans the text, and apply writes it by property kind, reporting a Miss for each row that finds
 * no control or cannot take the text. shownText reads back the same property, and edits keep an
 * operator's own entry through a dynamic property holding the last bound text.
 */
#include "Languages/ui/TextBinding.h"

#include "base/core/TextTable.h"
#include "base/ui/ColourSwatch.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTabWidget>

#include <deque>

namespace binding {

namespace {

// One row per control and property, grouped by window. A control may take two rows for different
// properties (rbCzas takes both a hint and a caption), and one text id may serve several controls
// (888 goes to four buttons). A row with a panel class is only bound once that panel exists inside
// the window. Every window class named here also stops findControl's descent and marks a window
// for shownText.
constexpr BoundText kTexts[] = {

    // T_MainForm: main window
    {"T_MainForm", nullptr, "AdvPanel1", Prop::CaptionText, 914},
    {"T_MainForm", nullptr, "AdvPanel4", Prop::CaptionText, 837},
    {"T_MainForm", nullptr, "btnAnimacja", Prop::Caption, 808},
    {"T_MainForm", nullptr, "btnObrazek", Prop::Caption, 860},
    {"T_MainForm", nullptr, "btnParametry", Prop::Caption, 881},
    {"T_MainForm", "FramePanel", "btnPlayRamka", Prop::Hint, 896},
    {"T_MainForm", nullptr, "btnPodglad", Prop::Caption, 893},
    {"T_MainForm", nullptr, "btnProgram", Prop::Caption, 909},
    {"T_MainForm", nullptr, "btnSaveGIF", Prop::Hint, 983},
    {"T_MainForm", "FramePanel", "btnSaveRamka", Prop::Hint, 958},
    {"T_MainForm", nullptr, "btnText", Prop::Caption, 933},
    {"T_MainForm", nullptr, "btnTime", Prop::Caption, 940},
    {"T_MainForm", nullptr, "btnWyslij", Prop::Caption, 975},
    {"T_MainForm", "FramePanel", "cbRamkaLabel", Prop::Caption, 968},
    {"T_MainForm", "FramePanel", "cbRuchLabel", Prop::Caption, 919},
    {"T_MainForm", "FramePanel", "cbShowRamka", Prop::Caption, 825},
    {"T_MainForm", "FramePanel", "cbSzerokoscLabel", Prop::Caption, 931},
    {"T_MainForm", nullptr, "EksportnakatrSD1", Prop::Caption, 832},
    {"T_MainForm", nullptr, "hamNazwa", Prop::Hint, 989},
    {"T_MainForm", nullptr, "hamUsun", Prop::Hint, 951},
    {"T_MainForm", nullptr, "harmDodaj", Prop::Hint, 824},
    {"T_MainForm", nullptr, "harmDown", Prop::Hint, 911},
    {"T_MainForm", nullptr, "harmPlayAnimView", Prop::Hint, 866},
    {"T_MainForm", nullptr, "harmUp", Prop::Hint, 912},
    {"T_MainForm", "FramePanel", "imageDRamkaLabel", Prop::Caption, 847},
    {"T_MainForm", "FramePanel", "imageSRamkaLabel", Prop::Caption, 846},
    {"T_MainForm", nullptr, "Informacja1", Prop::Caption, 801},
    {"T_MainForm", nullptr, "Informacjaoglna1", Prop::Caption, 840},
    {"T_MainForm", "StatusPanel", "labelActualPlay", Prop::CaptionText, 805},
    {"T_MainForm", "StatusPanel", "labelDataCzas", Prop::CaptionText, 820},
    {"T_MainForm", nullptr, "labelNazwaHosta", Prop::CaptionText, 856},
    {"T_MainForm", nullptr, "labelNumerIP", Prop::CaptionText, 859},
    {"T_MainForm", "StatusPanel", "labelPozycjaPlay", Prop::CaptionText, 905},
    {"T_MainForm", "StatusPanel", "labelTempLight", Prop::CaptionText, 935},
    {"T_MainForm", nullptr, "lPionowa", Prop::CaptionText, 882},
    {"T_MainForm", nullptr, "lPozioma", Prop::CaptionText, 903},
    {"T_MainForm", nullptr, "lResolution", Prop::CaptionText, 916},
    {"T_MainForm", nullptr, "mnEkranLED", Prop::Caption, 803},
    {"T_MainForm", nullptr, "mnLED1", Prop::Caption, 885},
    {"T_MainForm", nullptr, "mnLED10", Prop::Caption, 926},
    {"T_MainForm", nullptr, "mnLED2", Prop::Caption, 977},
    {"T_MainForm", nullptr, "mnLED3", Prop::Caption, 941},
    {"T_MainForm", nullptr, "mnLED4", Prop::Caption, 947},
    {"T_MainForm", nullptr, "mnLED5", Prop::Caption, 943},
    {"T_MainForm", nullptr, "mnLED6", Prop::Caption, 886},
    {"T_MainForm", nullptr, "mnLED7", Prop::Caption, 944},
    {"T_MainForm", nullptr, "mnLED8", Prop::Caption, 828},
    {"T_MainForm", nullptr, "mnLED9", Prop::Caption, 942},
    {"T_MainForm", nullptr, "mnWybierzEkran", Prop::Caption, 969},
    {"T_MainForm", nullptr, "Nowyekran1", Prop::Caption, 858},
    {"T_MainForm", nullptr, "Otwrz1", Prop::Caption, 874},
    {"T_MainForm", nullptr, "PanelNoPraca", Prop::CaptionText, 979},
    {"T_MainForm", nullptr, "PanelPraca", Prop::CaptionText, 876},
    {"T_MainForm", nullptr, "Plik1", Prop::Caption, 802},
    {"T_MainForm", nullptr, "pParamLED", Prop::CaptionText, 878},
    {"T_MainForm", nullptr, "pParamPracy", Prop::CaptionText, 879},
    {"T_MainForm", nullptr, "Producent", Prop::Caption, 908},
    {"T_MainForm", nullptr, "pWymiaryLED", Prop::CaptionText, 819},
    {"T_MainForm", "FramePanel", "rbDOT", Prop::Caption, 827},
    {"T_MainForm", "FramePanel", "rbGray", Prop::Caption, 910},
    {"T_MainForm", "StatusPanel", "RefreshLEDAuto", Prop::Caption, 865},
    {"T_MainForm", nullptr, "Wyjcie1", Prop::Caption, 972},
    {"T_MainForm", nullptr, "Zapisz1", Prop::Caption, 984},
    {"T_MainForm", nullptr, "Zapiszjako1", Prop::Caption, 982},

    // T_InForm: preview window
    {"T_InForm", nullptr, "btnSaveRamka", Prop::Hint, 958},
    {"T_InForm", nullptr, "lCzas", Prop::FromState, 818},
    {"T_InForm", nullptr, "lKlatka", Prop::FromState, 844},
    {"T_InForm", nullptr, "RadioButton2", Prop::Caption, 956},
    {"T_InForm", nullptr, "rbMonitor", Prop::Caption, 957},

    // TAnimFrame: animation editor
    {"TAnimFrame", nullptr, "btnLoadAnim", Prop::Caption, 872},
    {"TAnimFrame", nullptr, "btnPodglad", Prop::Hint, 897},
    {"TAnimFrame", nullptr, "btnSrodek", Prop::Caption, 961},
    {"TAnimFrame", nullptr, "btnZastosuj", Prop::Hint, 962},
    // ePathAnimate (833) has no box: the editor names its file in its panel.
    {"TAnimFrame", nullptr, "ImageSpot", Prop::Hint, 891},
    {"TAnimFrame", nullptr, "infoCzas", Prop::Caption, 816},
    {"TAnimFrame", nullptr, "infoCzas2", Prop::Caption, 816},
    {"TAnimFrame", nullptr, "infoKlatki", Prop::Caption, 839},
    {"TAnimFrame", nullptr, "infoKlatki2", Prop::Caption, 839},
    {"TAnimFrame", nullptr, "infoT2", Prop::Caption, 918},
    {"TAnimFrame", nullptr, "InfoX", Prop::Caption, 917},
    {"TAnimFrame", nullptr, "infoX2", Prop::Caption, 917},
    {"TAnimFrame", nullptr, "InfoY", Prop::Caption, 918},
    {"TAnimFrame", nullptr, "Label1", Prop::Caption, 927},
    {"TAnimFrame", nullptr, "Label2", Prop::Caption, 848},
    {"TAnimFrame", nullptr, "LabelWybranySpot", Prop::Caption, 970},
    {"TAnimFrame", nullptr, "pParamText", Prop::CaptionText, 892},
    {"TAnimFrame", nullptr, "pRegionText", Prop::CaptionText, 841},
    {"TAnimFrame", nullptr, "pUstawText", Prop::CaptionText, 862},
    {"TAnimFrame", nullptr, "sLabel5", Prop::Caption, 868},

    // TChooseForm: LAN finder window
    {"TChooseForm", nullptr, "AdvGlassButton2", Prop::Caption, 899},
    {"TChooseForm", nullptr, "bPolaczeniaSieciowe", Prop::Caption, 900},
    {"TChooseForm", nullptr, "brCheckIP", Prop::Caption, 924},
    {"TChooseForm", nullptr, "brDodaj", Prop::Caption, 826},
    {"TChooseForm", nullptr, "brEdytuj", Prop::Caption, 829},
    {"TChooseForm", nullptr, "brUsun", Prop::Caption, 952},
    {"TChooseForm", nullptr, "btnAnuluj", Prop::Caption, 809},
    {"TChooseForm", nullptr, "btnDodajDoListy", Prop::Caption, 823},
    {"TChooseForm", nullptr, "btnPolacz", Prop::Caption, 899},
    {"TChooseForm", nullptr, "btnSkanuj", Prop::Caption, 920},
    {"TChooseForm", nullptr, "btnZatwierdz", Prop::Caption, 985},
    {"TChooseForm", nullptr, "tabAutomat", Prop::Caption, 810},
    {"TChooseForm", nullptr, "tabManual", Prop::Caption, 915},

    // TFormChangeIP: LAN finder's address window
    {"TFormChangeIP", nullptr, "btnPolacz", Prop::Caption, 948},

    // TFormColorDialog: colour dialog
    {"TFormColorDialog", nullptr, "AdvGlassButton1", Prop::Caption, 809},
    {"TFormColorDialog", nullptr, "btnWyslij", Prop::Caption, 965},
    {"TFormColorDialog", nullptr, "ImageColor", Prop::Hint, 845},
    {"TFormColorDialog", nullptr, "lTwojWybor", Prop::Caption, 937},

    // TFormDownload: transfer window
    {"TFormDownload", nullptr, "btAnuluj", Prop::Caption, 809},

    // TFormInfo: about box
    {"TFormInfo", nullptr, "btnWyslij", Prop::Caption, 867},
    {"TFormInfo", nullptr, "sLabelFX3", Prop::Caption, 811},

    // TFormNewProject: new-project dialog
    {"TFormNewProject", nullptr, "btnAnuluj", Prop::Caption, 809},
    {"TFormNewProject", nullptr, "btnOK", Prop::Caption, 867},
    {"TFormNewProject", nullptr, "eNazwaSpotu", Prop::Text, 804},
    {"TFormNewProject", nullptr, "lbAnim", Prop::Caption, 807},
    {"TFormNewProject", nullptr, "lPodajNazweSpotu", Prop::Caption, 890},
    {"TFormNewProject", nullptr, "sLabelFX1", Prop::Caption, 869},
    {"TFormNewProject", nullptr, "sLabelFX2", Prop::Caption, 967},
    {"TFormNewProject", nullptr, "sLabelFX3", Prop::Caption, 930},
    {"TFormNewProject", nullptr, "sLabelFX4", Prop::Caption, 980},
    {"TFormNewProject", nullptr, "sLabelFX5", Prop::Caption, 974},
    {"TFormNewProject", nullptr, "slGFX", Prop::Caption, 836},
    {"TFormNewProject", nullptr, "slParam", Prop::Caption, 875},
    {"TFormNewProject", nullptr, "slText", Prop::Caption, 932},

    // TFormPreferences: display settings dialog
    {"TFormPreferences", nullptr, "btnPobierzClock", Prop::Caption, 888},
    {"TFormPreferences", nullptr, "btnPobierzClockSystem", Prop::Caption, 887},
    {"TFormPreferences", nullptr, "btnPobierzEthernet", Prop::Caption, 888},
    {"TFormPreferences", nullptr, "btnPobierzFirmwareDevice", Prop::Caption, 857, DropColon},
    {"TFormPreferences", nullptr, "btnPobierzLight", Prop::Caption, 888},
    {"TFormPreferences", nullptr, "btnPobierzSoftwarePelorit", Prop::Caption, 857, DropColon},
    {"TFormPreferences", nullptr, "btnPobierzTeksty", Prop::Caption, 889},
    {"TFormPreferences", nullptr, "btnPobierzWork", Prop::Caption, 888},
    {"TFormPreferences", nullptr, "btnTestNewSoftware", Prop::Caption, 925},
    {"TFormPreferences", nullptr, "btnUstawHaslo", Prop::Caption, 945},
    {"TFormPreferences", nullptr, "btnWyslijClock", Prop::Caption, 976},
    {"TFormPreferences", nullptr, "btnWyslijEthernet", Prop::Caption, 946},
    {"TFormPreferences", nullptr, "btnWyslijLight", Prop::Caption, 976},
    {"TFormPreferences", nullptr, "btnWyslijWork", Prop::Caption, 976},
    {"TFormPreferences", nullptr, "btnZapiszTeksty", Prop::Caption, 984},
    {"TFormPreferences", nullptr, "cbWorkTyp", Prop::Caption, 978},
    {"TFormPreferences", nullptr, "gbHaslo", Prop::Caption, 838},
    {"TFormPreferences", nullptr, "gbInfoLed", Prop::Caption, 934},
    {"TFormPreferences", nullptr, "gbSoftware", Prop::Caption, 871},
    {"TFormPreferences", nullptr, "label1", Prop::Caption, 857},
    {"TFormPreferences", nullptr, "label2", Prop::Caption, 902},
    {"TFormPreferences", nullptr, "labelActPAss", Prop::Caption, 813},
    {"TFormPreferences", nullptr, "labelClkWlacz", Prop::Caption, 835},
    {"TFormPreferences", nullptr, "labelCLKWylacz", Prop::Caption, 1264}, // not the switch-on caption: which hour is which
    {"TFormPreferences", nullptr, "labelData", Prop::Caption, 822},
    {"TFormPreferences", nullptr, "labelDevice", Prop::Caption, 939},
    {"TFormPreferences", nullptr, "labelDeviceVersion", Prop::Caption, 955},
    {"TFormPreferences", nullptr, "labelKraj", Prop::Caption, 966},
    {"TFormPreferences", nullptr, "labelMaxLight", Prop::Caption, 853},
    {"TFormPreferences", nullptr, "labelMinLight", Prop::Caption, 855},
    {"TFormPreferences", nullptr, "labelSoft", Prop::Caption, 1280}, // "Obsługa" reads wrongly beside the page caption
    {"TFormPreferences", nullptr, "labelSoftVersion", Prop::Caption, 955},
    {"TFormPreferences", nullptr, "labelUTC", Prop::Caption, 870},
    {"TFormPreferences", nullptr, "labelZegar", Prop::Caption, 988},
    {"TFormPreferences", nullptr, "PageEthernet", Prop::Caption, 834},
    {"TFormPreferences", nullptr, "PageJasnosc", Prop::Caption, 843},
    {"TFormPreferences", nullptr, "PageObsluga", Prop::Caption, 861},
    {"TFormPreferences", nullptr, "PagePraca", Prop::Caption, 815},
    {"TFormPreferences", nullptr, "PageZegar", Prop::Caption, 821},
    {"TFormPreferences", nullptr, "rbAutoLight", Prop::Caption, 810},
    {"TFormPreferences", nullptr, "rbBrzask", Prop::Caption, 814},
    {"TFormPreferences", nullptr, "rbDHCP", Prop::Caption, 953},
    {"TFormPreferences", nullptr, "rbManual", Prop::Caption, 959},
    {"TFormPreferences", nullptr, "rbWschod", Prop::Caption, 960},
    {"TFormPreferences", nullptr, "sLabelFX1", Prop::Caption, 852},
    {"TFormPreferences", nullptr, "labKorSek", Prop::Caption, 1115},

    // TObrazekFrame: picture editor
    {"TObrazekFrame", nullptr, "btnPodglad", Prop::Hint, 894},
    {"TObrazekFrame", nullptr, "btnSrodek", Prop::Caption, 961},
    {"TObrazekFrame", nullptr, "btnWczytajObrazek", Prop::Caption, 873},
    {"TObrazekFrame", nullptr, "btnZastosuj", Prop::Hint, 962},
    {"TObrazekFrame", nullptr, "cbIN", Prop::Text, 884},
    {"TObrazekFrame", nullptr, "cbOUT", Prop::Text, 883},
    {"TObrazekFrame", nullptr, "cbTimAll", Prop::Text, 812},
    {"TObrazekFrame", nullptr, "cbTimeOut", Prop::Text, 898},
    {"TObrazekFrame", nullptr, "ImageSpot", Prop::Hint, 891},
    {"TObrazekFrame", nullptr, "Label1", Prop::Caption, 849},
    {"TObrazekFrame", nullptr, "Label2", Prop::Caption, 830},
    {"TObrazekFrame", nullptr, "Label3", Prop::Caption, 831},
    {"TObrazekFrame", nullptr, "Label4", Prop::Caption, 842},
    {"TObrazekFrame", nullptr, "Label5", Prop::Caption, 850},
    {"TObrazekFrame", nullptr, "Label6", Prop::Caption, 850},
    {"TObrazekFrame", nullptr, "LabelWybranySpot", Prop::Caption, 970},
    {"TObrazekFrame", nullptr, "lCzasEfektu", Prop::FromState, 817},
    {"TObrazekFrame", nullptr, "lObrazek", Prop::FromState, 860},
    {"TObrazekFrame", nullptr, "lObrazekSzer", Prop::FromState, 929},
    {"TObrazekFrame", nullptr, "lObrazekWys", Prop::FromState, 973},
    {"TObrazekFrame", nullptr, "lObrazekZoom", Prop::FromState, 901},
    {"TObrazekFrame", nullptr, "pParamObrazek", Prop::CaptionText, 877},
    {"TObrazekFrame", nullptr, "pRegionObrazek", Prop::CaptionText, 906},
    {"TObrazekFrame", nullptr, "pUstawObrazek", Prop::CaptionText, 949},
    {"TObrazekFrame", nullptr, "rbObrazekEnd", Prop::Hint, 986},
    {"TObrazekFrame", nullptr, "rbObrazekStart", Prop::Hint, 987},
    {"TObrazekFrame", nullptr, "Start", Prop::Caption, 928},

    // TParamFrame: parameter editor
    {"TParamFrame", nullptr, "pRegionObrazek", Prop::CaptionText, 904},
    {"TParamFrame", nullptr, "pUstawieniaParam", Prop::CaptionText, 981},
    {"TParamFrame", nullptr, "pUstawObrazek", Prop::CaptionText, 938},
    {"TParamFrame", nullptr, "RamkaPanel", Prop::CaptionText, 914},
    {"TParamFrame", nullptr, "cbNumerTekstu", Prop::Text, 1072},
    {"TParamFrame", nullptr, "cbTypParametru", Prop::Text, 1073},
    {"TParamFrame", nullptr, "rbpDual", Prop::Caption, 1074},
    {"TParamFrame", nullptr, "rbpGray", Prop::Caption, 1075},
    {"TParamFrame", nullptr, "btnSrodek", Prop::Caption, 1076},
    {"TParamFrame", nullptr, "btnWLewo", Prop::Caption, 1077},
    {"TParamFrame", nullptr, "btnWPrawo", Prop::Caption, 1078},
    {"TParamFrame", nullptr, "btnWDol", Prop::Caption, 1079},
    {"TParamFrame", nullptr, "btnDoGory", Prop::Caption, 1080},
    {"TParamFrame", nullptr, "eSX", Prop::LabelCaption, 1081},
    {"TParamFrame", nullptr, "eSY", Prop::LabelCaption, 1082},
    {"TParamFrame", nullptr, "eCzas", Prop::LabelCaption, 1083},
    {"TParamFrame", nullptr, "eKY", Prop::LabelCaption, 1084},
    {"TParamFrame", nullptr, "eKX", Prop::LabelCaption, 1085},
    {"TParamFrame", nullptr, "Label1", Prop::Caption, 1086},
    {"TParamFrame", nullptr, "lTypParametru", Prop::Caption, 1087},
    {"TParamFrame", nullptr, "lNumerTekstu", Prop::Caption, 1088},
    {"TParamFrame", nullptr, "sTekst", Prop::Caption, 1089},
    {"TParamFrame", nullptr, "cbRuchLabel", Prop::Caption, 1090},
    {"TParamFrame", nullptr, "cbpSzerokoscLabel", Prop::Caption, 1091},
    {"TParamFrame", nullptr, "cbpRamkaLabel", Prop::Caption, 1092},
    {"TParamFrame", nullptr, "imageSRamkaDual", Prop::Caption, 1093},
    {"TParamFrame", nullptr, "imageDRamkaDual", Prop::Caption, 1094},
    {"TParamFrame", nullptr, "lStepG", Prop::Caption, 1095},
    {"TParamFrame", nullptr, "lSterpR", Prop::Caption, 1096},
    {"TParamFrame", nullptr, "lstepB", Prop::Caption, 1097},
    {"TParamFrame", nullptr, "sLabelFX3", Prop::Caption, 1098},
    {"TParamFrame", nullptr, "rbCzas", Prop::Hint, 1099},
    {"TParamFrame", nullptr, "rbCzas", Prop::Caption, 1100},
    {"TParamFrame", nullptr, "rbRuch", Prop::Hint, 1101},
    {"TParamFrame", nullptr, "rbRuch", Prop::Caption, 1102},
    {"TParamFrame", nullptr, "btnPodglad", Prop::Hint, 1103},
    {"TParamFrame", nullptr, "btnZastosuj", Prop::Hint, 1104},
    {"TParamFrame", nullptr, "cbpShowRamka", Prop::Caption, 1105},

    // TTextFrame: text editor
    {"TTextFrame", nullptr, "btnGetFont", Prop::Hint, 963},
    {"TTextFrame", nullptr, "btnPlayText", Prop::Hint, 866},
    {"TTextFrame", nullptr, "btnSaveToStreamText", Prop::Hint, 962},
    {"TTextFrame", nullptr, "btnSrodek", Prop::Caption, 961},
    {"TTextFrame", nullptr, "btnWyslij", Prop::Caption, 854},
    {"TTextFrame", nullptr, "cbAktywnyTekst", Prop::Text, 954},
    {"TTextFrame", nullptr, "cbIN", Prop::Text, 954},
    {"TTextFrame", nullptr, "cbOUT", Prop::Text, 954},
    {"TTextFrame", nullptr, "cbTimAll", Prop::Text, 812},
    {"TTextFrame", nullptr, "cbWybranySpot", Prop::Hint, 922},
    // cbWybranySpot lists the schedule's spots: no interface text goes into it (921).
    {"TTextFrame", nullptr, "edOdRamki", Prop::Hint, 863},
    {"TTextFrame", nullptr, "imageColorText", Prop::Hint, 964},
    {"TTextFrame", nullptr, "ImageSpot", Prop::Hint, 891},
    {"TTextFrame", nullptr, "Label1", Prop::Caption, 806},
    {"TTextFrame", nullptr, "labelColorText", Prop::Caption, 864},
    {"TTextFrame", nullptr, "LabelRotate", Prop::FromState, 851},
    {"TTextFrame", nullptr, "LabelWybranySpot", Prop::Caption, 923},
    {"TTextFrame", nullptr, "LabTimAll", Prop::Caption, 842},
    {"TTextFrame", nullptr, "cbAntiAlias", Prop::Caption, 971}, // the check box carries its caption
    {"TTextFrame", nullptr, "lEfOpen", Prop::Caption, 830},
    {"TTextFrame", nullptr, "lEfZam", Prop::Caption, 831},
    {"TTextFrame", nullptr, "cbExtendText", Prop::Caption, 895}, // the check box carries its caption
    {"TTextFrame", nullptr, "LKoniec", Prop::Caption, 849},
    {"TTextFrame", nullptr, "LStart", Prop::Caption, 928},
    {"TTextFrame", nullptr, "LTimeOut", Prop::Caption, 850},
    {"TTextFrame", nullptr, "pParamText", Prop::CaptionText, 880},
    {"TTextFrame", nullptr, "pRegionText", Prop::CaptionText, 907},
    {"TTextFrame", nullptr, "PanelTextParametry", Prop::CaptionText, 950},
    {"TTextFrame", nullptr, "TextEdit", Prop::FromState, 913},
    {"TTextFrame", nullptr, "TextLabel", Prop::FromState, 913},
};

// The text the binding last put into an edit: while the edit still shows it, the operator
// has not typed one of his own.
constexpr char kBoundProperty[] = "peloritBoundText";

// The distinct window classes of kTexts, built on the first call and reused after it, because the
// lambda initialises a function-local static.
const QSet<QString>& windowClasses() {
    static const QSet<QString> names = [] {
        QSet<QString> s;
        for (const BoundText& b : kTexts)
            s.insert(QString::fromLatin1(b.window));
        return s;
    }();
    return names;
}

// QTabWidget keeps its pages in an internal stack widget, so the tab widget is the page's
// grandparent. The indexOf test confirms the widget really is a page there; any other widget two
// levels below a tab widget gives nullptr.
QTabWidget* tabOf(QWidget& page) {
    // A tab page sits in the tab widget's stack.
    QWidget* stack = page.parentWidget();
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(&page) >= 0 ? tabs : nullptr;
}

// A panel without a caption of its own shows it in a label named after it.
QLabel* captionLabel(QWidget& panel) {
    // Only direct children count, and the name must be the panel's name plus "Caption": for
    // pParamLED the label is pParamLEDCaption. No such label gives nullptr.
    return panel.findChild<QLabel*>(panel.objectName() + QStringLiteral("Caption"), Qt::FindDirectChildrenOnly);
}

// A label whose buddy is the control comes first, the first one findChildren returns from anywhere
// in the window. Failing that the name rule below applies, and a control matched neither way gives
// nullptr.
QLabel* spinLabel(QWidget& window, QWidget& spin) {
    for (QLabel* l : window.findChildren<QLabel*>())
        if (l->buddy() == &spin)
            return l;
    // The form's habit: the label of eSX is lSX.
    return window.findChild<QLabel*>(QStringLiteral("l") + spin.objectName().mid(1));
}

// The edit takes text only when it is empty or still shows exactly what the binding last wrote;
// otherwise the operator's entry stays. Either way text becomes the new bound value. Example:
// bound "Name", operator typed "Spot 1": shown differs, nothing is written, and the bound value
// becomes the new text. On the first binding there is no bound value, so a non-empty edit keeps
// what it shows.
void setKeepingOwn(QObject& edit, const QString& text, void (*set)(QObject&, const QString&),
                   const QString& shown) {
    const QVariant bound = edit.property(kBoundProperty);
    if (shown.isEmpty() || (bound.isValid() && shown == bound.toString()))
        set(edit, text);
    edit.setProperty(kBoundProperty, text);
}

// Writes text into the property p names on o and returns whether o is of a kind that takes it.
// Casts are tried in order and the first match wins; window is only needed to find a spin box's
// label.
bool apply(QWidget& window, QObject& o, Prop p, const QString& text) {
    auto* w = qobject_cast<QWidget*>(&o);
    switch (p) {
    case Prop::Caption:
        // QAction is not a widget, so it is tested before anything that needs w.
        if (auto* a = qobject_cast<QAction*>(&o)) return a->setText(text), true;
        if (auto* m = qobject_cast<QMenu*>(&o)) return m->setTitle(text), true;
        if (auto* b = qobject_cast<QAbstractButton*>(&o)) return b->setText(text), true;
        if (auto* l = qobject_cast<QLabel*>(&o)) return l->setText(text), true;
        if (auto* g = qobject_cast<QGroupBox*>(&o)) return g->setTitle(text), true;
        // ColourSwatch is reached by dynamic_cast rather than qobject_cast; passing its current
        // caption colour back keeps the colour while only the words change.
        if (auto* sw = dynamic_cast<ui::ColourSwatch*>(&o)) return sw->setCaption(text, sw->captionColour()), true;
        // Last resort for a plain page widget: the caption becomes its tab's text, found through
        // tabOf.
        if (QTabWidget* tabs = w ? tabOf(*w) : nullptr) return tabs->setTabText(tabs->indexOf(w), text), true;
        return false;
    // For any widget this kind never fails: a group box or label takes it directly, a panel with a
    // companion label passes it there, and any other widget gets it as its accessible name.
    case Prop::CaptionText:
        if (auto* g = qobject_cast<QGroupBox*>(&o)) return g->setTitle(text), true;
        if (auto* l = qobject_cast<QLabel*>(&o)) return l->setText(text), true;
        if (!w) return false;
        if (QLabel* l = captionLabel(*w)) return l->setText(text), true;
        // A panel that shows no caption: its name for assistive tools.
        return w->setAccessibleName(text), true;
    // Any widget or action takes a tooltip; only an object that is neither fails.
    case Prop::Hint:
        if (auto* a = qobject_cast<QAction*>(&o)) return a->setToolTip(text), true;
        if (w) return w->setToolTip(text), true;
        return false;
    // Line edits and editable combo boxes go through setKeepingOwn so the operator's own entry
    // survives a switch; a non-editable combo only shows the text as a placeholder, which Qt
    // displays while no item is current.
    case Prop::Text:
        if (auto* e = qobject_cast<QLineEdit*>(&o)) {
            setKeepingOwn(
                *e, text, [](QObject& x, const QString& t) { static_cast<QLineEdit&>(x).setText(t); }, e->text());
            return true;
        }
        if (auto* c = qobject_cast<QComboBox*>(&o)) {
            if (c->isEditable())
                setKeepingOwn(
                    *c, text, [](QObject& x, const QString& t) { static_cast<QComboBox&>(x).setEditText(t); },
                    c->currentText());
            else
                c->setPlaceholderText(text);
            return true;
        }
        return false;
    // The text goes to the label beside the control, not to the control; a control with neither a
    // buddy label nor a label named by the rule makes the row a miss.
    case Prop::LabelCaption:
        if (QLabel* l = w ? spinLabel(window, *w) : nullptr) return l->setText(text), true;
        return false;
    // These rows write nothing here and are never reported as misses; shownText still reads them.
    case Prop::FromState:
        return true;
    }
    return false;
}

} // namespace

// The whole table, read-only, in its own order.
std::span<const BoundText> boundTexts() { return kTexts; }

// Fetches the id from the current text table and fits it to a widget. Windows line breaks become
// plain newlines, so "A\r\nB" shows as two lines. With DropColon one trailing colon goes:
// "Version:" becomes "Version", while "Version" stays as it is. A LabelCaption text is trimmed at
// both ends, so "  X " becomes "X".
QString textFor(const BoundText& b) {
    QString t = TTranslator::Get(b.id);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if ((b.flags & DropColon) && t.endsWith(u':'))
        t.chop(1);
    // A spin box's label stands beside it: the spaces that padded it in the table go.
    if (b.prop == Prop::LabelCaption)
        t = t.trimmed();
    return t;
}

// Matches the exact class name from the meta-object, so a subclass of a listed class is not found.
// root itself is checked first, then its descendants in findChildren order; the first match wins,
// and nullptr means no such window exists under root. bindTexts also uses it to test for a panel
// inside a window.
QWidget* findWindow(QWidget& root, const char* windowClass) {
    if (qstrcmp(root.metaObject()->className(), windowClass) == 0)
        return &root;
    for (QWidget* w : root.findChildren<QWidget*>())
        if (qstrcmp(w->metaObject()->className(), windowClass) == 0)
            return w;
    return nullptr;
}

QObject* findControl(QWidget& window, const QString& name) {
    // Breadth first, so the window's own control wins over a deeper namesake, and never into
    // another bound window or a dialog: those have controls of the same names.
    std::deque<QObject*> queue(window.children().begin(), window.children().end());
    while (!queue.empty()) {
        QObject* o = queue.front();
        queue.pop_front();
        // The name is tested before the skip below, so a nested bound window or dialog can itself
        // be the match; only its children go unsearched.
        if (o->objectName() == name)
            return o;
        if (qobject_cast<QDialog*>(o) || windowClasses().contains(QString::fromLatin1(o->metaObject()->className())))
            continue;
        for (QObject* c : o->children())
            queue.push_back(c);
    }
    return nullptr;
}

// Reads back the property apply writes, for the same object and kind, so a caller can compare it
// with textFor; nullopt means the object has no such property. Some cases go beyond apply:
// FromState reads a label's or line edit's text, a non-editable combo gives its placeholder, and
// CaptionText falls back to the accessible name.
std::optional<QString> shownText(QObject& o, Prop p) {
    auto* w = qobject_cast<QWidget*>(&o);
    switch (p) {
    case Prop::Caption:
        if (auto* a = qobject_cast<QAction*>(&o)) return a->text();
        if (auto* m = qobject_cast<QMenu*>(&o)) return m->title();
        if (auto* b = qobject_cast<QAbstractButton*>(&o)) return b->text();
        if (auto* l = qobject_cast<QLabel*>(&o)) return l->text();
        if (auto* g = qobject_cast<QGroupBox*>(&o)) return g->title();
        if (auto* sw = dynamic_cast<ui::ColourSwatch*>(&o)) return sw->caption();
        if (QTabWidget* tabs = w ? tabOf(*w) : nullptr) return tabs->tabText(tabs->indexOf(w));
        return std::nullopt;
    case Prop::CaptionText:
        if (auto* g = qobject_cast<QGroupBox*>(&o)) return g->title();
        if (auto* l = qobject_cast<QLabel*>(&o)) return l->text();
        if (!w) return std::nullopt;
        if (QLabel* l = captionLabel(*w)) return l->text();
        return w->accessibleName();
    case Prop::Hint:
        if (auto* a = qobject_cast<QAction*>(&o)) return a->toolTip();
        if (w) return w->toolTip();
        return std::nullopt;
    case Prop::FromState:
        if (auto* l = qobject_cast<QLabel*>(&o)) return l->text();
        if (auto* e = qobject_cast<QLineEdit*>(&o)) return e->text();
        return std::nullopt;
    case Prop::Text:
        if (auto* e = qobject_cast<QLineEdit*>(&o)) return e->text();
        if (auto* c = qobject_cast<QComboBox*>(&o)) return c->isEditable() ? c->currentText() : c->placeholderText();
        return std::nullopt;
    case Prop::LabelCaption: {
        // With no window passed in, the control's window is its nearest ancestor, itself included,
        // whose class is bound, so spinLabel searches the same window bindTexts would; the
        // top-level window serves only when no bound class encloses it.
        QWidget* window = w ? w->window() : nullptr;
        for (QWidget* p = w; p; p = p->parentWidget())
            if (windowClasses().contains(QString::fromLatin1(p->metaObject()->className()))) {
                window = p;
                break;
            }
        if (QLabel* l = w && window ? spinLabel(*window, *w) : nullptr) return l->text();
        return std::nullopt;
    }
    }
    return std::nullopt;
}

// Binds every row of kTexts under root and returns the rows that failed, in table order; an empty
// vector means every row whose window exists took its text. Rows are independent, so one miss does
// not stop the rest, and another call rewrites every present control from the current table.
std::vector<Miss> bindTexts(QWidget& root) {
    std::vector<Miss> misses;
    for (const BoundText& b : kTexts) {
        QWidget* window = findWindow(root, b.window);
        // A row whose window, or whose required panel inside that window, is missing is skipped
        // without a miss, so a later call made after that window appears binds it.
        if (!window || (b.panel && !findWindow(*window, b.panel)))
            continue; // not built (yet)
        const QString name = QString::fromLatin1(b.control);
        // Absent controls and controls of the wrong kind give different reasons, and the text is
        // only fetched once a control is found.
        QObject* c = findControl(*window, name);
        if (!c)
            misses.push_back({QString::fromLatin1(b.window), name, QStringLiteral("no such control")});
        else if (!apply(*window, *c, b.prop, textFor(b)))
            misses.push_back({QString::fromLatin1(b.window), name, QStringLiteral("cannot take this text")});
    }
    return misses;
}

} // namespace binding
