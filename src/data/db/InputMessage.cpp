/*
 * Builds the input message Firebird needs to run a prepared statement with a given list of
 * parameter values. The constructor checks the parameter count, then encodeAll turns each non-null
 * value into the bytes of its field and sets the message types on a builder taken from the
 * described metadata: text becomes a VARCHAR of its exact length, SMALLINT and INTEGER become
 * INT64, and FLOAT becomes DOUBLE. The buffer is then laid out from the built metadata, with null
 * flags and field bytes written at the offsets it gives. Blob parameters are written through
 * writeBlob while encoding, so encoding needs the attachment and the transaction.
 */
#include "data/db/InputMessage.h"

#include "common/Text.h"
#include "data/db/BlobIo.h"
#include "data/db/SqlTypes.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace zorv::db::detail {

namespace {

// The longest VARCHAR value a message can carry.
constexpr std::size_t kMaxVaryingBytes = 32765;

// The described properties of one parameter that pick its encoding; encodeAll reads them once for
// each non-null parameter.
struct Described {
    unsigned type;
    int scale;
    unsigned charSet;
    int subType;

    /// Text the server stores as it is given (see kCharSetNone).
    bool isUnconvertedText() const
    {
        // Such text is converted from UTF-8 to CP1252 before it is sent; text in a declared
        // character set is sent as the UTF-8 the value holds.
        return charSet == kCharSetNone && (type == SQL_TEXT || type == SQL_VARYING || subType == kBlobText);
    }
};

/// A parameter's value as the bytes of its message field (text: the
/// characters, without the VARCHAR length); nothing for null.
using Encoded = std::optional<std::string>;

// The raw in-memory bytes of value, in the machine's own byte order, which is how message fields
// hold numbers, dates and blob ids.
template <class T>
std::string bytesOf(const T& value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// digits is the number of decimal places, the negated scale: for NUMERIC(9,2) the scale is -2, so
// digits is 2 and 12.5 gives units 1250. A double goes through Decimal::fromDouble, anything else
// through asDecimal; an empty result means the value does not fit and is an error.
std::int64_t scaledUnits(const Value& value, int digits)
{
    const std::optional<Decimal> scaled = value.kind() == ValueKind::Double
                                              ? Decimal::fromDouble(value.asDouble(), digits)
                                              : value.asDecimal().rescaled(digits);
    if (!scaled)
        throw DatabaseError(value.asString() + " is out of range");
    return scaled->units;
}

// The limit is checked after conversion because conversion changes the byte count: "é" is 2 bytes
// in UTF-8 but 1 in CP1252.
std::string textOf(const Value& value, const Described& described)
{
    std::string text = described.isUnconvertedText() ? utf8ToCp1252(value.asString()) : value.asString();
    if (text.size() > kMaxVaryingBytes)
        throw DatabaseError("a text of " + std::to_string(text.size()) + " bytes is longer than " +
                            std::to_string(kMaxVaryingBytes));
    return text;
}

// Returns the field bytes of one non-null value, chosen by the described type; the Value accessors
// convert from the value's own kind. A parameter described as SQL_NULL gets no bytes.
std::string encodeValue(const Value& value, const Described& described, Attachment& attachment,
                        Firebird::ITransaction* transaction)
{
    switch (described.type) {
    case SQL_TEXT:
    case SQL_VARYING: return textOf(value, described);
    case SQL_SHORT:
    case SQL_LONG:
    // All three integer types are encoded as 64-bit units, matching the INT64 that setWireType
    // gives SHORT and LONG.
    case SQL_INT64: return bytesOf(scaledUnits(value, -described.scale));
    case SQL_FLOAT:
    case SQL_DOUBLE:
    // FLOAT and D_FLOAT are sent as doubles, matching setWireType.
    case SQL_D_FLOAT: return bytesOf(value.asDouble());
    case SQL_TYPE_DATE: return bytesOf(toIscDate(value.asDate()));
    case SQL_TIMESTAMP: return bytesOf(toIscTimestamp(value.asDateTime()));
    case SQL_TYPE_TIME: return bytesOf(toIscTime(value.asTime().seconds));
    case SQL_BLOB:
        // The blob is written in the statement's transaction; the id writeBlob returns is what the
        // field holds.
        return bytesOf(writeBlob(attachment, transaction,
                                 described.isUnconvertedText() ? utf8ToCp1252(value.asString()) : value.asString()));
    // Any non-zero integer is sent as true.
    case SQL_BOOLEAN: return bytesOf(static_cast<FB_BOOLEAN>(value.asInt() != 0));
    case SQL_NULL: return {};
    default: throw DatabaseError("parameters of Firebird type " + std::to_string(described.type) + " are not supported");
    }
}

/// Sets the message type of one non-null parameter; types left alone keep
/// their described form.
void setWireType(Firebird::IMetadataBuilder* builder, StatusWrapper* status, unsigned index,
                 const Described& described, std::size_t encodedLength)
{
    // The message type must match the bytes encodeValue produced: a CHAR(10) parameter given "abc"
    // becomes a VARCHAR of length 3 with no padding. INT64, DOUBLE, dates, times, blobs and
    // booleans already match their described form.
    switch (described.type) {
    case SQL_TEXT:
    case SQL_VARYING:
        builder->setType(status, index, SQL_VARYING);
        // The length is the encoded byte count, 0 for an empty string.
        builder->setLength(status, index, static_cast<unsigned>(encodedLength));
        builder->setCharSet(status, index, described.charSet);
        return;
    case SQL_SHORT:
    case SQL_LONG:
        builder->setType(status, index, SQL_INT64);
        builder->setLength(status, index, sizeof(ISC_INT64));
        builder->setScale(status, index, described.scale);
        return;
    case SQL_FLOAT:
    case SQL_D_FLOAT:
        builder->setType(status, index, SQL_DOUBLE);
        builder->setLength(status, index, sizeof(double));
        return;
    default: return;
    }
}

/// Every parameter encoded, with the message types set on builder.
std::vector<Encoded> encodeAll(Firebird::IMessageMetadata* described, Firebird::IMetadataBuilder* builder,
                               const Params& params, Attachment& attachment, Firebird::ITransaction* transaction)
{
    StatusWrapper* status = attachment.status();
    // Null parameters stay empty and keep their described type in the builder.
    std::vector<Encoded> encoded(params.size());
    for (unsigned i = 0; i < params.size(); ++i) {
        if (params[i].isNull())
            continue;
        const Described field{described->getType(status, i), described->getScale(status, i),
                              described->getCharSet(status, i), described->getSubType(status, i)};
        try {
            encoded[i] = encodeValue(params[i], field, attachment, transaction);
        } catch (const DatabaseError& error) {
            // An error carrying a GDS code came from Firebird (for instance while writing a blob)
            // and passes unchanged; an error the layer raised gets the 1-based parameter number,
            // as in "parameter 2: …".
            if (error.gdsCode() != 0)
                throw;
            throw DatabaseError("parameter " + std::to_string(i + 1) + ": " + error.what());
        }
        setWireType(builder, status, i, field, encoded[i]->size());
    }
    return encoded;
}

// A VARCHAR field is a 2-byte length followed by the characters; textOf's limit of 32765 keeps the
// length within ISC_USHORT. Other types take their bytes as they are.
void writeField(unsigned char* field, unsigned type, const std::string& bytes)
{
    if (type == SQL_VARYING) {
        const auto length = static_cast<ISC_USHORT>(bytes.size());
        std::memcpy(field, &length, sizeof length);
        field += sizeof length;
    }
    std::copy(bytes.begin(), bytes.end(), field);
}

} // namespace

InputMessage::InputMessage(Firebird::IMessageMetadata* described, const Params& params, Attachment& attachment,
                           Firebird::ITransaction* transaction)
{
    StatusWrapper* status = attachment.status();
    const unsigned count = described->getCount(status);
    // A count mismatch throws before any value is encoded or any blob written.
    if (params.size() != count)
        throw DatabaseError("the statement takes " + std::to_string(count) + " parameters, " +
                            std::to_string(params.size()) + " were given");
    // With no parameters the metadata and buffer stay empty.
    if (count == 0)
        return;

    Owned<Firebird::IMetadataBuilder> builder(described->getBuilder(status));
    const std::vector<Encoded> encoded = encodeAll(described, builder.get(), params, attachment, transaction);
    // The metadata is built only after every wire type is set, since field offsets and the message
    // length depend on the final types; the buffer must follow this metadata, not the described
    // one.
    metadata_.reset(builder->getMetadata(status));
    buffer_.assign(metadata_->getMessageLength(status), 0);
    for (unsigned i = 0; i < count; ++i) {
        // Firebird reads a null flag of -1 as null and 0 as a value.
        const ISC_SHORT nullFlag = encoded[i] ? 0 : -1;
        std::memcpy(buffer_.data() + metadata_->getNullOffset(status, i), &nullFlag, sizeof nullFlag);
        if (encoded[i])
            writeField(buffer_.data() + metadata_->getOffset(status, i), metadata_->getType(status, i), *encoded[i]);
    }
}

} // namespace zorv::db::detail
