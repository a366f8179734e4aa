#include <QApplication>
#include <QTest>

#include "DialogsTests.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failed = 0;
    {
        pzm::TQtTypesTest t;
        failed += QTest::qExec(&t, argc, argv);
    }
    {
        pzm::TSplashTest t;
        failed += QTest::qExec(&t, argc, argv);
    }
    {
        pzm::TPieceSizeTest t;
        failed += QTest::qExec(&t, argc, argv);
    }
    {
        pzm::TWindowsTest t;
        failed += QTest::qExec(&t, argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
