#include <QApplication>
#include <QTabWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTabWidget window;
    window.setFixedSize(949, 688);
    window.addTab(new QWidget, QStringLiteral("이미지 수집"));
    window.addTab(new QWidget, QStringLiteral("메타태그 삭제"));
    window.addTab(new QWidget, QStringLiteral("이미지 변경"));
    window.show();
    return app.exec();
}
