// The floor of the start-up benchmark: a Qt Widgets program that shows one
// window of the main window's size with a line of text, and waits.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLabel window("Quillmark");
    window.setWindowTitle("Quillmark");
    window.resize(420, 90);
    window.show();
    return application.exec();
}
