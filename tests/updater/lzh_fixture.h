#pragma once
// Small LHA archives for the tests, built byte by byte: level-0 headers with
// stored ("-lh0-") members by default, the form that old archivers wrote and
// that every LHA reader accepts; levels 1 and 2 on demand. No archiver is needed on the build machine.
#include <QByteArray>
#include <QList>

namespace LzhFixture {

struct Member {
    QByteArray name;  // as stored: "a/b.txt"
    QByteArray data;
    // A header may name any method; the data is then written as given (a
    // test of a refused method needs no real stream of it).
    QByteArray method = "-lh0-";
    // Levels 1 and 2 say which system made the archive: 'W' Windows, 'M'
    // MS-DOS, 'U' Unix, 'm' macOS. A level-2 name keeps its folder in a
    // header of its own, as archivers of Unix write it.
    int level = 0;
    char os = 'M';
};

inline quint16 crc16(const QByteArray& data) {
    quint16 crc = 0;
    for (const char c : data) {
        crc ^= static_cast<quint8>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

inline void put32(QByteArray& out, quint32 v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

inline void put16(QByteArray& out, quint16 v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}

// A level-2 header: its length in two bytes, a Unix time, the system's
// letter, and the name in extended headers (the folder with 0xFF between
// its parts).
inline QByteArray level2Header(const Member& m) {
    QByteArray h(2, '\0');
    h += m.method;
    put32(h, quint32(m.data.size()));
    put32(h, quint32(m.data.size()));
    put32(h, 1735689600);  // 2025/01/01 00:00 UTC
    h += char(0x20);
    h += char(2);
    put16(h, crc16(m.data));
    h += m.os;
    const qsizetype slash = m.name.lastIndexOf('/');
    const auto extended = [&h](char type, const QByteArray& data) {
        put16(h, quint16(3 + data.size()));
        h += type;
        h += data;
    };
    extended(0x01, m.name.mid(slash + 1));
    if (slash >= 0) extended(0x02, QByteArray(m.name.left(slash + 1)).replace('/', '\xFF'));
    put16(h, 0);
    // A first byte of zero would read as the end of the archive.
    if ((h.size() & 0xFF) == 0) h += char(0);
    h[0] = char(h.size() & 0xFF);
    h[1] = char(h.size() >> 8);
    return h;
}

inline QByteArray archive(const QList<Member>& members) {
    QByteArray out;
    for (const Member& m : members) {
        if (m.level == 2) {
            out += level2Header(m) + m.data;
            continue;
        }
        QByteArray h;
        h += m.method;
        put32(h, quint32(m.data.size()));  // stored size
        put32(h, quint32(m.data.size()));  // original size
        put32(h, 0x5A210000);              // 2025/01/01 00:00 in MS-DOS form
        h += char(0x20);                   // archive attribute
        h += char(m.level);                // header level
        h += char(m.name.size());
        h += m.name;
        put16(h, crc16(m.data));
        if (m.level == 1) {
            h += m.os;
            put16(h, 0);  // no extended header
        }
        quint8 sum = 0;
        for (const char c : h) sum += static_cast<quint8>(c);
        out += char(h.size());
        out += char(sum);
        out += h;
        out += m.data;
    }
    out += char(0);  // end of archive
    return out;
}

}  // namespace LzhFixture
