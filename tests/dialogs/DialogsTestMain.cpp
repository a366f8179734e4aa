// The dialogs' test classes in one program. "-functions" lists every test
// function as Class::function(); a first argument "Class" or
// "Class::function" runs only that class or that function (the further
// arguments go to Qt Test); without one, every class runs.

#include <QApplication>
#include <QMetaMethod>
#include <QStringList>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <vector>

#include "DialogsTests.h"

namespace {

// The class name without its namespace.
QString ClassName(const QObject& test) {
    return QString::fromLatin1(test.metaObject()->className()).section(QStringLiteral("::"), -1);
}

// The functions Qt Test runs: private slots without arguments, except the
// data functions and the fixtures.
QStringList TestFunctions(const QObject& test) {
    static const QStringList fixtures{QStringLiteral("initTestCase"), QStringLiteral("cleanupTestCase"),
                                      QStringLiteral("init"), QStringLiteral("cleanup")};
    QStringList names;
    const QMetaObject* meta = test.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        const QString name = QString::fromLatin1(m.name());
        if (m.methodType() == QMetaMethod::Slot && m.access() == QMetaMethod::Private && m.parameterCount() == 0 &&
            !name.endsWith(QStringLiteral("_data")) && !fixtures.contains(name))
            names << name;
    }
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    pzm::TQtTypesTest qtTypes;
    pzm::TSplashTest splash;
    pzm::TPieceSizeTest pieceSize;
    pzm::TOrderTest order;
    pzm::TWindowsTest windows;
    pzm::TSolveTest solve;
    const std::vector<QObject*> tests{&qtTypes, &splash, &pieceSize, &order, &windows, &solve};

    if (argc == 2 && std::strcmp(argv[1], "-functions") == 0) {
        for (const QObject* t : tests)
            for (const QString& f : TestFunctions(*t))
                std::printf("%s::%s()\n", qPrintable(ClassName(*t)), qPrintable(f));
        return 0;
    }
    if (argc >= 2 && argv[1][0] != '-') {
        const QString selected = QString::fromLocal8Bit(argv[1]);
        const QString cls = selected.section(QStringLiteral("::"), 0, 0);
        const QString function = selected.section(QStringLiteral("::"), 1);
        for (QObject* t : tests) {
            if (ClassName(*t) != cls) continue;
            QStringList args{QString::fromLocal8Bit(argv[0])};
            if (!function.isEmpty()) args << function;
            for (int i = 2; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
            return QTest::qExec(t, args);
        }
        std::fprintf(stderr, "no test class %s\n", qPrintable(cls));
        return 1;
    }
    int failed = 0;
    for (QObject* t : tests) failed += QTest::qExec(t, argc, argv);
    return failed == 0 ? 0 : 1;
}
