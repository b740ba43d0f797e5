// A log-in through TFLogin's OK in hashed mode against crypto_pwhash_str_verify alone on the
// same stored hash. Prints both times and their ratio (goal: at most 1.2).
#include "BenchDatabase.h"
#include "BenchRatio.h"
#include "BenchTiming.h"
#include "FormOpeners.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "TFLogin.h"
#include "TFSDM.h"
#include "UserPasswords.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <cstdio>

namespace {

using benchtiming::bestSeconds;

// The user presses OK once the code and password are typed; everything else is answered OK.
class LoginUi : public ScriptedUiServices {
public:
    // For the log-in form, types the code and password, presses OK and returns the form's result;
    // every other dialog gets mrOk.
    int runModal(QDialog* dialog) override {
        if (auto* login = qobject_cast<TFLogin*>(dialog)) {
            login->EUserKodu->setText(QStringLiteral("EMRE"));
            login->ESifre->setText(QStringLiteral("KAPUANAHTAR42"));
            login->ESifre->setFocus();
            login->BtnOkClick();
            return login->ModalResult();
        }
        return mrOk;
    }
};

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is made, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString file = benchdb::MakeHomeDatabase(tmp);
    // An empty path means the database could not be made; its reason is already printed.
    if (file.isEmpty()) return 1;
    LoginUi ui;
    SetUi(&ui);
    TFSDM fsdm;
    benchdb::Connect(fsdm, file);
    // The password column holds the sentinel and SIFREHASH the hash, so the log-in has to check
    // the hash.
    const QString hash = UserPasswords::Hash(QStringLiteral("KAPUANAHTAR42"));
    fsdm.DB->Execute(QStringLiteral("INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU,SIFRESI,SIFREHASH) VALUES "
                                    "('EMRE','Emre',6,0,?,?)"),
                     {UserPasswords::Sentinel(), hash});
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Geçici Şifre"), QString());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // The hash goes to libsodium as a C string; 13 is the length of "KAPUANAHTAR42".
    const QByteArray h = hash.toLatin1();
    const double verify = bestSeconds(
        [&] { benchmark::DoNotOptimize(crypto_pwhash_str_verify(h.constData(), "KAPUANAHTAR42", 13)); });
    const double login = bestSeconds([&] {
        QPointer<TFLogin> form;
        ShowFormModal(form);
        // Deferred deletes run inside the timed call, so removing the closed form is part of each
        // log-in's time.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A wrong user code after the run is reported but does not stop the timing.
        if (fsdm.UserCode != QLatin1String("EMRE")) std::fprintf(stderr, "log-in failed\n");
    });
    std::printf("crypto_pwhash_str_verify: %.1f ms\nTFLogin OK: %.1f ms\n", verify * 1000, login * 1000);
    // Ratio of the full log-in to the bare hash check, against a goal of 1.2.
    benchratio::Print("log-in through TFLogin / crypto_pwhash_str_verify", login / verify, 1.2);
    SetUi(nullptr);
    return 0;
}
