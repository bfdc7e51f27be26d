// Writes the media library's message schema as one proto2 file for protoc. The library's npm package ships
// the schema only as the reflection data of its JavaScript messages, so the file is rebuilt from those.
//
//   NODE_PATH=FOLDER-WITH-@bufbuild/protobuf node schema_to_proto.cjs SCHEMA-PACKAGE > media.proto
"use strict";
const fs = require("fs");
const path = require("path");
const { proto2 } = require("@bufbuild/protobuf");

const scalarNames = {
    1: "double", 2: "float", 3: "int64", 4: "uint64", 5: "int32", 6: "fixed64", 7: "fixed32", 8: "bool",
    9: "string", 12: "bytes", 13: "uint32", 15: "sfixed32", 16: "sfixed64", 17: "sint32", 18: "sint64",
};
const packageName = "livekit.proto";

const schemaFolder = path.resolve(process.argv[2], "proto");
const types = new Map();
for (const file of fs.readdirSync(schemaFolder).filter((name) => name.endsWith("_pb.js")).sort()) {
    for (const exported of Object.values(require(path.join(schemaFolder, file)))) {
        const type = exported.typeName ? exported : proto2.getEnumType(exported);
        types.set(type.typeName, type);
    }
}

const parentOf = (name) => name.slice(0, name.lastIndexOf("."));
const typeOf = (field) => {
    if (field.kind === "scalar") return scalarNames[field.T];
    if (field.kind === "map") return `map<${scalarNames[field.K]}, ${typeOf(field.V)}>`;
    return "." + field.T.typeName;
};
const labelOf = (field) => {
    if (field.kind === "map") return "";
    if (field.repeated) return "repeated ";
    return field.req ? "required " : "optional ";
};
const fieldLine = (field) => `${typeOf(field)} ${field.name} = ${field.no};`;

function declare(name, indent) {
    const type = types.get(name);
    const short = name.slice(name.lastIndexOf(".") + 1);
    if (type.values) {
        const values = type.values.map((value) => `${indent}  ${value.name} = ${value.no};\n`).join("");
        return `${indent}enum ${short} {\n${values}${indent}}\n`;
    }
    let body = children(name, indent + "  ");
    for (const member of type.fields.byMember()) {
        if (member.kind === "oneof") {
            const fields = member.fields.map((field) => `${indent}    ${fieldLine(field)}\n`).join("");
            body += `${indent}  oneof ${member.name} {\n${fields}${indent}  }\n`;
        } else {
            body += `${indent}  ${labelOf(member)}${fieldLine(member)}\n`;
        }
    }
    return `${indent}message ${short} {\n${body}${indent}}\n`;
}

function children(parent, indent) {
    return [...types.keys()].filter((name) => parentOf(name) === parent).map((name) => declare(name, indent)).join("");
}

process.stdout.write(`syntax = "proto2";\npackage ${packageName};\noption optimize_for = LITE_RUNTIME;\n\n`);
process.stdout.write(children(packageName, ""));
