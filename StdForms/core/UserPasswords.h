#pragma once
#include <QString>

class TDataSet;
class TMorvaneDB;

// The passwords of USER rows, for every reader and writer of them.
//
// Compatibility mode (the default on SQL Server, whose USER table the suite's other programs
// share): SIFRESI holds the entry as typed, upper-cased by the Turkish rules, at most 15.
// Hashed mode (the default on the file database; on SQL Server CONFIG "Guvenlik"/"Şifreler
// Özet Olarak Saklansın" = "1"): SIFREHASH holds an argon2id string and SIFRESI a random
// lower-case sentinel that no upper-cased entry equals.
//
// A row with SIFREHASH is checked against it, else against SIFRESI; a successful log-in in
// hashed mode writes the hash, so turning the switch either way locks nobody out. Codes and
// passwords are always bound, never part of a statement's text.
class UserPasswords {
public:
    static constexpr int kMaxLength = 15;

    // The USER row's stored password values.
    struct Stored {
        bool found = false;
        QString sifresi; // NULL reads as empty
        QString hash;    // SIFREHASH; empty when NULL or when the table lacks the column
        // What the session keeps to recognise the row later (UserPassword).
        QString verifier() const { return hash.isEmpty() ? sifresi : hash; }
    };

    // Hashed mode on this connection (the switch and its default by the connection's kind).
    static bool HashedMode(TMorvaneDB& db);
    // An entry as the dialogs store and compare it: Turkish upper case, at most 15 characters.
    static QString Normalize(const QString& typed);

    static bool HasHashColumn(TMorvaneDB& db);
    // Adds SIFREHASH to USER when it is missing.
    static void EnsureHashColumn(TMorvaneDB& db);

    // The row whose KODU is code; usersOnly leaves group rows out.
    static Stored Read(TMorvaneDB& db, const QString& code, bool usersOnly);
    // Whether typed (normalised here) is the row's password.
    static bool Matches(const Stored& stored, const QString& typed);
    // Whether a verifier kept from an earlier log-in still recognises the row: equal to its
    // stored verifier, or the row has no password at all.
    static bool VerifierMatches(const Stored& stored, const QString& verifier);

    // A successful log-in: in hashed mode a row without a hash gets one, unless its password
    // is empty. Returns the row's verifier afterwards.
    static QString AfterLogin(TMorvaneDB& db, const QString& code, const QString& typed,
                              const Stored& stored);
    // Stores typed as the password of code in the connection's mode.
    static void Store(TMorvaneDB& db, const QString& code, const QString& typed);
    // The same on the current record of a USER dataset in edit or insert; the dataset must have
    // been opened after EnsureHashColumn when hashed mode is on.
    static void SetOnRecord(TDataSet& user, const QString& typed);

    static QString Hash(const QString& normalized);
    static bool VerifyHash(const QString& hash, const QString& normalized);
    static QString Sentinel();
    // Equal texts, in time that does not depend on where they differ.
    static bool ConstantTimeEquals(const QString& a, const QString& b);
};
