#pragma once
// Turns the SQL Server and DB2 texts of the module into SQLite: row limits ("top N", "fetch first
// N rows only") become LIMIT, the functions SQLite lacks or parses otherwise are renamed to the
// host's own, a number run into a word ("f_id=1and") is set apart, and "If Exists(...) A else B"
// becomes a test and two statements. Quoted literals and identifiers keep their text (a NUL inside
// a literal, which would end the statement for SQLite, is spelled as char(0)). A construct
// of the other dialect is left as it is, so SQLite refuses it as that database would.

#include <QString>

class TSqliteDb;
struct TSqlResult;
struct TSqlColumns;

// The functions the host registers under these names (isnull is SQLite's own ifnull).
inline constexpr const char* SqlFnLen = "sd_len";
inline constexpr const char* SqlFnLeft = "sd_left";
inline constexpr const char* SqlFnRight = "sd_right";

enum class TSqlDialect { SqlServer, Db2 };

// The dialect of a database kind as the host reports it ("SQLSERVER", "DB2").
TSqlDialect DialectOfKind(const QString& databaseKind);

struct TAdaptedSql {
    // When Condition is not empty it is a query of one value: Sql runs when it is true, ElseSql
    // (possibly empty: nothing runs) when it is false.
    QString Condition;
    QString Sql;
    QString ElseSql;
};

TAdaptedSql AdaptSql(const QString& text, TSqlDialect dialect);
// Whether the text holds anything AdaptSql changes; a text that does not is returned as it is.
bool SqlNeedsAdapting(const QString& text, TSqlDialect dialect);
// AdaptSql with every text taken through the tokenizer and the edits, what it answers for every text.
TAdaptedSql AdaptSqlFully(const QString& text, TSqlDialect dialect);

// Runs a text of the module on the host's database: adapted, as a query that changes nothing.
// Raises EHostError with SQLite's message when the text cannot run.
TSqlResult RunModuleQuery(TSqliteDb& db, const QString& text, TSqlDialect dialect);
// The same, read column by column.
TSqlColumns RunModuleColumns(TSqliteDb& db, const QString& text, TSqlDialect dialect);
