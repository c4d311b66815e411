// CZM_PsDataStream: the bytes a PostScript program reads as a file: the file being run (from the
// scanner's position on), a string, the strings a procedure gives, or a decoding filter over
// another stream (ASCIIHexDecode, ASCII85Decode, RunLengthDecode, LZWDecode, FlateDecode,
// DCTDecode, CCITTFaxDecode, SubFileDecode, ReusableStreamDecode).
//
// A filter takes from its source only the bytes it decodes, up to its own end-of-data mark, so the
// scanner goes on right after data that a filter over the current file has read. Decoded output is
// bounded by what the reader asks for, so data that inflates without end costs only what is read.
#pragma once

#include "exchange/stream_decoders.h"
#include "postscript/postscript_object.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class CZM_PostscriptVM;
class CZM_PostscriptVM_Scanner;

class CZM_PsDataStream : public CZM_ByteSource {
public:
    /// Appends up to `count` bytes to `out`; fewer only at the end of the data.
    void ReadInto(std::size_t count, std::string& out);
    /// True once a procedure the data comes from has failed (the context's error is set).
    virtual bool Failed() const { return false; }
    /// `resetfile`: a reusable stream starts again from its first byte; others are not moved.
    virtual void Reset() { }
    /// `fileposition`: how many bytes have been read from the stream (from the file's start for
    /// the current file).
    virtual std::size_t Position() const = 0;
};

/// The file being run, from the scanner's position on; reading moves the scanner.
std::shared_ptr<CZM_PsDataStream> MakeCurrentFileStream(CZM_PostscriptVM_Scanner& scanner);
/// A string's bytes, once.
std::shared_ptr<CZM_PsDataStream> MakeStringStream(std::string bytes);
/// The bytes of the strings the procedure leaves, one call after another, up to the first empty
/// one; the procedure runs in the context given, which outlives the stream. Each Peek that finds
/// nothing ready calls it once.
std::shared_ptr<CZM_PsDataStream> MakeProcedureStream(CZM_PostscriptVM& vm, CZM_PsRef procedure);
/// Reads nothing: on its first read it passes over the whole of its source (a filter, which ends
/// at its own mark), for data a filter that is not known would have decoded.
std::shared_ptr<CZM_PsDataStream> MakeDrainingStream(std::shared_ptr<CZM_PsDataStream> source);
/// A decoding filter of the name over the source, with its parameters (null for none); null for a
/// filter that is not known. `sourceEnds` tells that the source ends by itself (it is not the
/// current file), which what reads its source whole needs: fax data, and ReusableStreamDecode,
/// which reads it at once, so that the program goes on after the data.
std::shared_ptr<CZM_PsDataStream> MakeDecodeFilter(std::string_view name,
                                                   std::shared_ptr<CZM_PsDataStream> source,
                                                   const CZM_PsRef& parameters, bool sourceEnds);
