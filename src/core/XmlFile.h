#pragma once
// Reading an XML file the program owns (project, template, analysis,
// definition): only a regular file is read (RegularFile.h), and its bytes
// go to the parser without a second copy.

#include <QString>
#include <pugixml.hpp>

namespace qy {

struct TXmlFileRead
{
    bool opened = false;           // the file was a regular file and was read whole
    pugi::xml_parse_result parsed; // the parser's result once opened
    // Why it was not opened (naming the file), or the parser's description
    // when it was opened but is not well-formed; empty on success.
    QString problem;
    bool outOfMemory = false; // the bytes or the tree found no memory
    explicit operator bool() const { return opened && parsed; }
};

TXmlFileRead LoadXmlFile(pugi::xml_document& document, const QString& path,
                         unsigned options = pugi::parse_default);

} // namespace qy
