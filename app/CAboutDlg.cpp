/*
 * Builds the about box from a dialog template while the constructor runs. Each template control is
 * converted to pixels and becomes a child widget, so layout and texts come from the resource.
 * Without a template the box keeps its title and gets no controls.
 */
#include "app/CAboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "res/ResourceIds.h"
#include "res/ResourceLoader.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    // Stands when the template is missing; otherwise the template's title replaces it below.
    setWindowTitle(QStringLiteral("Ombrelic 정보"));
    const auto tpl = Ombrelic::LoadDialogTemplate(Ombrelic::ResourceId::kAboutTemplate);
    if (!tpl)
        return;
    const Ombrelic::PixelRect size = tpl->SizeInPixels();
    setFixedSize(size.width, size.height);
    setWindowTitle(QString::fromStdString(tpl->title));

    using Kind = Ombrelic::DialogControlKind;
    for (const Ombrelic::DialogControl& control : tpl->controls) {
        const Ombrelic::PixelRect r = tpl->ControlRectInPixels(control);
        const QString text = QString::fromStdString(control.text);
        QWidget* widget = nullptr;
        switch (control.kind) {
        case Kind::Icon: {
            auto* icon = new QLabel(this);
            icon->setPixmap(Ombrelic::LoadIconResource(128).pixmap(r.width, r.height));
            widget = icon;
            break;
        }
        case Kind::Button:
        case Kind::DefaultButton: {
            auto* button = new QPushButton(text, this);
            button->setDefault(control.kind == Kind::DefaultButton);
            // Both button kinds close the box with accept; only DefaultButton also answers Enter.
            connect(button, &QPushButton::clicked, this, &QDialog::accept);
            widget = button;
            break;
        }
        // Kinds without a case of their own become plain text labels.
        default:
            widget = new QLabel(text, this);
            break;
        }
        widget->setObjectName(QString::number(control.id));
        widget->setGeometry(r.x, r.y, r.width, r.height);
    }
}
