/*
 * Runs a table of look setters against real widgets on a shown host and checks both the paint
 * events and the grabbed picture. The fixture functions build one control each in a known look;
 * Cases() pairs them with a setter call that should leave that look alone and one that should
 * alter it. The test makes the two calls in that order on the same control, so the second starts
 * from the look the first had to preserve. A paint count means something only between a reset and
 * the next grab, because grab() delivers paint events too.
 */
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

#include "SkinTestStrips.h"
#include "controls/CCJFlatComboBox.h"
#include "controls/CXPGroupBox.h"
#include "controls/KVX_Button.h"
#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_CheckBoxEx.h"
#include "controls/KVX_FontStatic.h"
#include "controls/KVX_ListCtrlEx.h"
#include "controls/KVX_Skin_Button.h"

// The look setters of the controls: one given the value the control already has paints
// nothing; one that changes the look asks for a paint rather than painting on the spot, and a
// picture taken right after it already shows the change.

using namespace KVX::KVX_Control;
using SkinTestStrips::MakeStrip;

namespace
{

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
  public:
    // The filter goes on the widget that does the painting, since a filter sees only the events of
    // the object it is installed on.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the event go on to the widget; returning true would swallow the
        // paint and leave the control undrawn.
        return false;
    }
};

template <class Control> using Setter = std::function<void(Control&)>;

// One table row with the control type erased to QWidget, so that controls of different classes fit
// in one vector. The functions same and change must be called with the widget that this row's make
// returned.
struct Case {
    const char* name;
    std::function<QWidget*(QWidget& host)> make;
    std::function<void(QWidget*)> same;
    std::function<void(QWidget*)> change;
};

// Wraps typed functions into the untyped ones of Case. The static_casts are valid because make
// yields a Control and the test hands that same widget back. Callers have to spell out Control,
// since it cannot be deduced from a lambda passed for a std::function parameter.
template <class Control>
Case Make(const char* name, std::function<Control*(QWidget&)> make, Setter<Control> same,
          Setter<Control> change)
{
    return {name, [make](QWidget& host) -> QWidget* { return make(host); },
            [same](QWidget* w) { same(*static_cast<Control*>(w)); },
            [change](QWidget* w) { change(*static_cast<Control*>(w)); }};
}

// The font, size 11, colour (102, 102, 102), white background and switched-on back colour are
// repeated in the font static rows of Cases(). Change a value here and the matching call there is
// no longer a call without effect.
KVX_FontStatic* Label(QWidget& host)
{
    auto* label = new KVX_FontStatic(QStringLiteral("이미지 크기(가로) :"), &host);
    label->SetFontStyle(QStringLiteral("돋움"), 11, QColor(102, 102, 102),
                        KVX_FontStatic::BoldLabel);
    label->SetBackColor(QColor(255, 255, 255));
    label->SetUseBackColor(true);
    label->setGeometry(10, 10, 150, 20);
    return label;
}

// Mode 3 with a strip of four frames gives the hover and checked rows frames of their own to
// change to.
KVX_CheckBoxEx* CheckBox(QWidget& host)
{
    auto* box = new KVX_CheckBoxEx(&host);
    box->SetMode(3);
    box->SetBitmap(MakeStrip(4, {13, 13}));
    box->setText(QStringLiteral("좌우전환"));
    box->setGeometry(10, 10, 90, 16);
    return box;
}

// The caption button rows use this with style 4, the command button rows with style 1. The host is
// the parent and deletes the button.
template <class Button> Button* FrameButton(QWidget& host, int style)
{
    auto* button = new Button(&host);
    button->SetStyle(style);
    button->SetHorizontal(true);
    button->SetBitmap(MakeStrip(5, {60, 26}));
    button->move(10, 10);
    return button;
}

KVX_Skin_Button* SkinButton(QWidget& host)
{
    // The left cap has one pixel of the key colour.
    QImage corner = MakeStrip(5, {6, 26}).toImage();
    // The pixel lies in frame 0, the one shown at rest. The transparency row needs it: with no
    // pixel of the key colour in view, SetTransparent(true) would leave the picture as it was and
    // the check for a difference would fail.
    corner.setPixelColor(0, 0, QColor(255, 0, 255));
    auto* button = new KVX_Skin_Button;
    button->SetSkin(MakeStrip(5, {60, 26}), QPixmap::fromImage(corner), MakeStrip(5, {6, 26}), 5);
    button->SetCaption(QStringLiteral("다음페이지"));
    // The button is constructed without a parent; the host reaches it only through this call.
    button->Create(5002, 10, &host);
    button->move(10, 10);
    return button;
}

// The border colour and the bold caption are what the unchanged calls in Cases() repeat. The
// alignment is not set here, so that row relies on the control starting out as AlignLeft.
CXPGroupBox* Group(QWidget& host)
{
    auto* box = new CXPGroupBox(QStringLiteral("설정정보"), &host);
    box->setGeometry(10, 10, 200, 100);
    box->SetBorderColor(QColor(48, 95, 140));
    box->SetFontName(QStringLiteral("돋움"));
    box->SetFontSize(11);
    box->SetFontBold(true);
    return box;
}

// The row colours are left at their defaults, which the list row of Cases() expects to be white
// for both. Its change touches just the second colour, and that has to show in the picture of this
// list.
KVX_ListCtrlEx* List(QWidget& host)
{
    auto* list = new KVX_ListCtrlEx(&host);
    list->setGeometry(10, 10, 300, 120);
    list->InsertColumn(0, QStringLiteral("키"), Qt::AlignLeft, 120);
    list->InsertItem(0, QStringLiteral("Make"));
    list->InsertItem(1, QStringLiteral("Model"));
    return list;
}

CCJFlatComboBox* Combo(QWidget& host)
{
    auto* combo = new CCJFlatComboBox(&host);
    combo->addItems({QStringLiteral("1장"), QStringLiteral("2장")});
    combo->setGeometry(10, 10, 80, 22);
    // Raised by the focus it would get as the only control of its window otherwise.
    combo->setFocusPolicy(Qt::NoFocus);
    // Edges that tell the drawing states apart.
    QPalette palette = combo->palette();
    palette.setColor(QPalette::Light, QColor(250, 250, 100));
    palette.setColor(QPalette::Dark, QColor(90, 60, 160));
    combo->setPalette(palette);
    return combo;
}

// No fixture passes this colour to a setter, so a change to it always differs from the starting
// value.
const QColor kRed(255, 0, 0);

// Some unchanged calls repeat a value the fixture set, others a default it never touches: the
// check box text colour (91, 111, 126), the skin button text colour (57, 57, 57), draw mode 0. A
// new default in a control therefore breaks its row here, and the value must be updated with it.
std::vector<Case> Cases()
{
    using Box = KVX_CheckBoxEx;
    using Skin = KVX_Skin_Button;
    return {
        Make<KVX_FontStatic>(
            "font static background", Label,
            [](KVX_FontStatic& l) { l.SetBackColor(QColor(255, 255, 255)); },
            [](KVX_FontStatic& l) { l.SetBackColor(kRed); }),
        Make<KVX_FontStatic>(
            "font static back colour use", Label,
            [](KVX_FontStatic& l) { l.SetUseBackColor(true); },
            [](KVX_FontStatic& l) { l.SetUseBackColor(false); }),
        Make<KVX_FontStatic>(
            "font static style", Label,
            [](KVX_FontStatic& l) {
                // Label() passed BoldLabel and this passes PlainLabel with the same font, size and
                // colour; the row expects that switch alone to cause no paint.
                l.SetFontStyle(QStringLiteral("돋움"), 11, QColor(102, 102, 102),
                               KVX_FontStatic::PlainLabel);
            },
            [](KVX_FontStatic& l) {
                l.SetFontStyle(QStringLiteral("돋움"), 11, kRed, KVX_FontStatic::PlainLabel);
            }),
        Make<Box>(
            "check box state", CheckBox, [](Box& b) { b.setChecked(false); },
            [](Box& b) { b.setChecked(true); }),
        Make<Box>(
            "check box text colour", CheckBox, [](Box& b) { b.SetTextColor(QColor(91, 111, 126)); },
            [](Box& b) { b.SetTextColor(kRed); }),
        Make<Box>(
            "check box hover", CheckBox, [](Box& b) { b.SetHover(false); },
            [](Box& b) { b.SetHover(true); }),
        Make<KVX_Button>(
            "caption button hover", [](QWidget& h) { return FrameButton<KVX_Button>(h, 4); },
            [](KVX_Button& b) { b.SetHover(false); }, [](KVX_Button& b) { b.SetHover(true); }),
        Make<KVX_Button>(
            "caption button latch", [](QWidget& h) { return FrameButton<KVX_Button>(h, 4); },
            [](KVX_Button& b) { b.SetLatched(false); }, [](KVX_Button& b) { b.SetLatched(true); }),
        Make<KVX_ButtonEx>(
            "command button caption", [](QWidget& h) { return FrameButton<KVX_ButtonEx>(h, 1); },
            [](KVX_ButtonEx& b) { b.SetCaption(QString()); },
            [](KVX_ButtonEx& b) { b.SetCaption(QStringLiteral("\u2588\u2588")); }),
        Make<KVX_ButtonEx>(
            "command button draw mode", [](QWidget& h) { return FrameButton<KVX_ButtonEx>(h, 1); },
            [](KVX_ButtonEx& b) { b.SetDrawMode(0); },
            [](KVX_ButtonEx& b) {
                // Makes the colour of frame 0 the transparent one before the mode is switched, so
                // that draw mode 1 has pixels in the resting picture to leave out.
                b.SetTransparentColor(SkinTestStrips::FrameColour(0));
                b.SetDrawMode(1);
            }),
        Make<Skin>(
            "skin button transparency", SkinButton, [](Skin& b) { b.SetTransparent(false); },
            [](Skin& b) { b.SetTransparent(true); }),
        Make<Skin>(
            "skin button caption", SkinButton,
            [](Skin& b) { b.SetCaption(QStringLiteral("다음페이지")); },
            [](Skin& b) { b.SetCaption(QStringLiteral("이전페이지")); }),
        Make<Skin>(
            "skin button text colour", SkinButton,
            [](Skin& b) { b.SetTextColor(QColor(57, 57, 57)); },
            [](Skin& b) { b.SetTextColor(kRed); }),
        Make<Skin>(
            "skin button latch", SkinButton, [](Skin& b) { b.SetLatched(false); },
            [](Skin& b) { b.SetLatched(true); }),
        Make<CXPGroupBox>(
            "group box border", Group,
            [](CXPGroupBox& b) { b.SetBorderColor(QColor(48, 95, 140)); },
            [](CXPGroupBox& b) { b.SetBorderColor(kRed); }),
        Make<CXPGroupBox>(
            "group box caption font", Group, [](CXPGroupBox& b) { b.SetFontBold(true); },
            [](CXPGroupBox& b) { b.SetFontBold(false); }),
        Make<CXPGroupBox>(
            "group box caption alignment", Group,
            [](CXPGroupBox& b) { b.SetCaptionAlignment(CXPGroupBox::AlignLeft); },
            [](CXPGroupBox& b) { b.SetCaptionAlignment(CXPGroupBox::AlignRight); }),
        Make<KVX_ListCtrlEx>(
            "list row colours", List,
            [](KVX_ListCtrlEx& l) { l.SetRowColors(QColor(255, 255, 255), QColor(255, 255, 255)); },
            [](KVX_ListCtrlEx& l) { l.SetRowColors(QColor(255, 255, 255), kRed); }),
        Make<CCJFlatComboBox>(
            "combo box hot", Combo, [](CCJFlatComboBox& c) { c.SetHot(false); },
            [](CCJFlatComboBox& c) { c.SetHot(true); }),
        Make<CCJFlatComboBox>(
            "combo box held", Combo, [](CCJFlatComboBox& c) { c.SetButtonHeld(false); },
            [](CCJFlatComboBox& c) { c.SetButtonHeld(true); }),
    };
}

} // namespace

TEST(ControlSettersTest, PaintOnlyForAChangeAndNeverOnTheSpot)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        QWidget host;
        // Made before the host is shown, so the control becomes visible together with it. A child
        // added to a visible parent would stay hidden until shown itself.
        QWidget* control = c.make(host);
        SkinTestStrips::ShowHost(host);
        // Delivers the paints caused by showing the window now, or they would be counted against
        // the first setter.
        QCoreApplication::processEvents();
        // A list paints its rows on its viewport.
        auto* area = qobject_cast<QAbstractScrollArea*>(control);
        QWidget* painted = area ? area->viewport() : control;
        // Taken before the counter exists, so the paint made by this grab is not counted.
        const QImage before = painted->grab().toImage();
        PaintCounter counter(painted);

        c.same(control);
        // update() only queues a paint, so the queue has to run before a count of 0 proves that
        // none was asked for.
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.paints, 0) << "nothing changed";
        // Catches a setter that alters the look without asking for a paint, which the count alone
        // would miss.
        EXPECT_EQ(painted->grab().toImage(), before);

        // The grab just above painted the widget and raised the count.
        counter.paints = 0;
        c.change(control);
        // No events have run since the setter, so update() still leaves 0 here, while repaint()
        // would already have made it 1.
        EXPECT_EQ(counter.paints, 0) << "painted on the spot";
        EXPECT_NE(painted->grab().toImage(), before) << "the picture right after the setter";
        // Drops the paint of the grab, so that the last check counts just the paint the setter
        // queued, which must still be pending after the grab.
        counter.paints = 0;
        QCoreApplication::processEvents();
        EXPECT_GT(counter.paints, 0) << "no paint asked for";
    }
}
