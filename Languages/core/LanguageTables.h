// The foreign text tables: English, German, Italian, French and Czech.
//
// Each is a data file in the Polish table's form (Languages/data/texts_<code>.tsv) compiled
// into this library as a resource beside base's ":/texts/texts_pl.tsv". The text table's own
// loader (TTranslator::InitializeLanguage) finds a language's table by its code once the
// tables are registered and lays it over the Polish texts, so an id that a table lacks shows
// Polish rather than nothing.
#pragma once

// Makes the five tables visible to the text table's loader. Call at start-up before the
// first filling; calling it again does no harm.
void registerLanguageTables();
