#include <QtTest/QTest>
class TestFormProgram : public QObject
{
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TestFormProgram)
#include "TestFormProgram.moc"
