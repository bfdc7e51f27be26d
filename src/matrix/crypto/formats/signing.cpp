/*
 * Produces the one byte form of a JSON value that signatures are made over and checked against.
 * Signing and checking both go through signedForm, so they agree whatever order the members
 * arrived in. Signatures sit inside the object itself, by owner and then key id.
 */
#include "matrix/crypto/formats/signing.h"

#include "matrix/crypto/formats/olm.h"

namespace ostrel::matrix {
namespace {

Json sorted(JsonView value) {
    // Elements keep their order, since it carries meaning; members are sorted at every depth:
    // {"b":1,"a":[2,1]} becomes {"a":[2,1],"b":1}.
    if (value.isArray()) return Json::arrayOf(value.elements() | std::views::transform(sorted));
    if (!value.isObject()) return value;
    std::map<std::string_view, JsonView> members;
    for (const auto& member : value.raw()->get_object()) members.emplace(member.key(), member.value());
    Json object = Json::object();
    for (const auto& [name, member] : members) object.set(name, sorted(member));
    return object;
}

}  // namespace

QByteArray canonicalJson(JsonView value) {
    return sorted(value).serialize();
}

QByteArray signedForm(JsonView object) {
    // Leaving out "signatures" lets further ones be added without breaking those already there.
    return sorted(object).remove("signatures").remove("unsigned").serialize();
}

bool isSignedBy(JsonView object, const SigningKey& key) {
    const auto signature = object["signatures"][key.owner.toString()][key.id()].asString();
    return signature && olm::verifySignature(key.publicKey, signedForm(object), *signature);
}

void addSignature(Json& object, const SigningKey& key, const QString& signature) {
    object.setAt({"signatures", key.owner.toString(), key.id()}, signature);
}

void signWithSeed(Json& object, const UserId& owner, const QByteArray& seed) {
    addSignature(object, SigningKey::crossSigning(owner, olm::ed25519FromSeed(seed)),
                 olm::signWithSeed(seed, signedForm(object)));
}

}  // namespace ostrel::matrix
