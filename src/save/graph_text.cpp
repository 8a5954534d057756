// Writing and strictly reading the node graph's text form.
#include "save/graph_text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "base/overloaded.hpp"

namespace glintvale::save {

namespace graph = nodes::graph;

namespace {

// Turns a node graph into lines of text and rebuilds it from them, refusing what the editor could
// not have made. graph_text() writes the nodes by index, each followed by its field values, and
// then the links, which name nodes by that index; the order of the node lines is therefore part of
// the data. Reader splits the text into lines, lets Words cut each into words, and adds nodes and
// field values to the graph at once. Links are only collected on the way and added together at the
// end, or before a faulty line is reported. Errors carry the number of the line at fault, except
// for a text without nodes.
constexpr std::size_t k_max_line = 4096;

// In the order of graph::ValueType: type_of() casts a position here to the enumeration and
// graph_text() indexes with the enumeration's value, so the two orders must change together.
constexpr std::array<std::string_view, 4> k_type_words{"float", "vec2", "vec3", "vec4"};

// There is no catch-all handler, so a new kind of node does not compile until it has a word here.
// kind_of() has no such check and must be extended by hand.
std::string_view kind_word(const graph::NodeKind& kind) {
    return std::visit(Overloaded{
                          [](const graph::Add&) { return "add"; },
                          [](const graph::Mult&) { return "mult"; },
                          [](const graph::Sub&) { return "sub"; },
                          [](const graph::Step&) { return "step"; },
                          [](const graph::Input&) { return "input"; },
                          [](const graph::Output&) { return "output"; },
                      },
                      kind);
}

// Gives a kind with its default content; for an input, read_node() fills in the expression
// afterwards.
std::optional<graph::NodeKind> kind_of(std::string_view word) {
    if (word == "add") return graph::Add{};
    if (word == "mult") return graph::Mult{};
    if (word == "sub") return graph::Sub{};
    if (word == "step") return graph::Step{};
    if (word == "input") return graph::Input{};
    if (word == "output") return graph::Output{};
    return std::nullopt;
}

std::optional<graph::ValueType> type_of(std::string_view word) {
    for (std::size_t i = 0; i < k_type_words.size(); ++i) {
        if (k_type_words[i] == word) return static_cast<graph::ValueType>(i);
    }
    return std::nullopt;
}

bool editor_input(std::string_view expression) {
    return std::find(k_editor_inputs.begin(), k_editor_inputs.end(), expression) !=
           k_editor_inputs.end();
}

// The shortest text that reads back as the same float.
void append_float(float value, std::string& text) {
    std::array<char, 64> buffer{};
    // Without a precision, to_chars picks the shortest form that round-trips and ignores the
    // locale: 0.1f becomes "0.1" and 1.0f becomes "1".
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)error;  // 64 characters always suffice
    text.append(buffer.data(), end);
}

void append_quoted(std::string_view value, std::string& text) {
    text += '"';
    for (const char c : value) {
        if (c == '"' || c == '\\') text += '\\';
        // A line feed must not appear raw, because Reader splits the text at line feeds before it
        // looks at quotes.
        if (c == '\n') {
            text += "\\n";
        } else if (c == '\t') {
            text += "\\t";
        } else {
            text += c;
        }
    }
    text += '"';
}

// --- Reading ------------------------------------------------------------------

// The words of one line; a quoted word may hold spaces and escapes.
class Words {
  public:
    // Keeps a view, not a copy, so the line's text must outlive this object. Each successful read
    // takes its word off the front.
    explicit Words(std::string_view line) : rest_(line) {}

    std::optional<std::string_view> word() {
        skip_spaces();
        // A quote is left in place for quoted(), so a quoted text never passes for a plain word.
        if (rest_.empty() || rest_.front() == '"') return std::nullopt;
        // find() gives npos for the last word of a line, which min() turns into the rest of the
        // line.
        const auto end = std::min(rest_.find(' '), rest_.size());
        const std::string_view found = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return found;
    }

    // A quoted text, unescaped; none when malformed.
    std::optional<std::string> quoted() {
        skip_spaces();
        if (rest_.empty() || rest_.front() != '"') return std::nullopt;
        std::string value;
        for (std::size_t i = 1; i < rest_.size(); ++i) {
            const char c = rest_[i];
            // Control characters have to come as escapes, so a raw tab is malformed. The cast
            // keeps bytes from 0x80 up, as in UTF-8 text, from counting as negative and being
            // refused.
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c == '"') {
                rest_.remove_prefix(i + 1);
                return value;
            }
            if (c != '\\') {
                value += c;
                continue;
            }
            // Steps onto the escaped character, so an escaped quote does not end the text. A
            // backslash at the end of the line has nothing to escape and is malformed.
            if (++i == rest_.size()) return std::nullopt;
            const char escaped = rest_[i];
            if (escaped == 'n') {
                value += '\n';
            } else if (escaped == 't') {
                value += '\t';
            } else if (escaped == '"' || escaped == '\\') {
                value += escaped;
            } else {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // Trailing spaces do not count as content.
    bool at_end() {
        skip_spaces();
        return rest_.empty();
    }

  private:
    void skip_spaces() {
        while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
    }
    std::string_view rest_;
};

std::optional<float> parse_float(std::optional<std::string_view> word) {
    if (!word || word->empty() || word->front() == '+') return std::nullopt;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(word->data(), word->data() + word->size(), value);
    // from_chars also accepts "inf" and "nan", which have no place in a position or a literal,
    // hence the test for a finite value.
    if (error != std::errc{} || end != word->data() + word->size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint32_t> parse_index(std::optional<std::string_view> word) {
    if (!word || word->empty() || word->front() == '+') return std::nullopt;
    std::uint32_t value = 0;
    // For an unsigned type from_chars takes no minus sign, so "-1" fails instead of wrapping to a
    // large index.
    const auto [end, error] = std::from_chars(word->data(), word->data() + word->size(), value);
    if (error != std::errc{} || end != word->data() + word->size()) return std::nullopt;
    return value;
}

// Builds the graph line by line.
class Reader {
  public:
    // Good for one text per Reader: the graph, the links and the line number stay in the members,
    // and the graph is moved out on success.
    Result<graph::ShaderNodeGraph> read(std::string_view text) {
        while (!text.empty()) {
            ++line_number_;
            const auto end = text.find('\n');
            if (end == std::string_view::npos) return fail("no line end");
            if (end > k_max_line) return fail("line too long");
            const std::string_view line = text.substr(0, end);
            text.remove_prefix(end + 1);
            if (auto read = read_line(line); !read) {
                // A cycle on an earlier line is the first fault.
                if (auto added = add_links(); !added) return Error{added.error()};
                // read_line() reports a fault without its place, which is added here; errors from
                // add_links() already name the line of the link.
                return fail(read.error());
            }
        }
        if (!graph_) return Error{"no nodes"};
        if (auto added = add_links(); !added) return Error{added.error()};
        return std::move(*graph_);
    }

  private:
    Error fail(const std::string& what) const { return fail_at(line_number_, what); }
    static Error fail_at(std::size_t line, const std::string& what) {
        return Error{"line " + std::to_string(line) + ": " + what};
    }

    // Adds the links read, checked for cycles all at once; the line of the
    // first link that closes one.
    Status<> add_links() {
        if (!graph_ || links_.empty()) return Ok{};
        // The position in the error is an index into links_, and link_lines_ has the same order:
        // position 2 is the third link read, found on line link_lines_[2].
        auto added = graph_->add_links(links_);
        if (added) return Ok{};
        const std::size_t line = link_lines_[added.error().position];
        if (std::holds_alternative<graph::LinkWouldCycle>(added.error().error)) {
            return fail_at(line, "the link would close a cycle");
        }
        return fail_at(line, "the link joins no such node or input");
    }

    Status<> read_line(std::string_view line) {
        Words words(line);
        // An empty line, or one that starts with a quote, gives no word, which equals none of the
        // keywords and ends in the error below.
        const auto keyword = words.word();
        if (keyword == "node") return read_node(words);
        if (keyword == "field") return read_field(words);
        if (keyword == "link") return read_link(words);
        return Error{"expected node, field or link"};
    }

    Status<> read_node(Words& words) {
        // One statement per word keeps the reading order fixed, which the arguments of a single
        // call would not. A missing word becomes an empty optional, so one test further down
        // covers both absent and malformed parts.
        const auto kind_word = words.word();
        auto kind = kind_word ? kind_of(*kind_word) : std::nullopt;
        const auto type_word = words.word();
        const auto type = type_word ? type_of(*type_word) : std::nullopt;
        const auto x = parse_float(words.word());
        const auto y = parse_float(words.word());
        if (!kind || !type || !x || !y) return Error{"expected 'node <kind> <type> <x> <y>'"};
        // The editor draws and edits Float nodes only: any other type would
        // reach code that has no handles for it.
        if (*type != graph::ValueType::Float) {
            return Error{"a " + std::string(*type_word) + " node, which the editor never makes"};
        }
        if (std::holds_alternative<graph::Sub>(*kind)) {
            return Error{"a sub node, which the editor never makes"};
        }
        if (auto* input = std::get_if<graph::Input>(&*kind)) {
            auto expression = words.quoted();
            if (!expression) return Error{"an input node needs its expression in quotes"};
            // Limits expressions to the editor's own list, so a file cannot bring in other text as
            // an input's expression.
            if (!editor_input(*expression)) return Error{"an input the editor never makes"};
            input->expression = std::move(*expression);
        }
        if (!words.at_end()) return Error{"unexpected text after the node"};
        // Noted before the kind is moved into the new node below.
        const bool output = std::holds_alternative<graph::Output>(*kind);
        if (!graph_) {
            if (!output) return Error{"the first node must be the output"};
            // The new graph already holds its output, so no node is inserted for the first line;
            // only the position is set.
            graph_.emplace(*type);
            (void)graph_->move_node(graph_->output(), *x, *y);  // the output exists
        } else {
            if (output) return Error{"only the first node may be the output"};
            // The count includes the output, so a graph of exactly k_max_nodes nodes can still be
            // read.
            if (graph_->node_count() >= graph::k_max_nodes) return Error{"too many nodes"};
            graph_->insert_node(graph::Node::create(*x, *y, *type, std::move(*kind)));
        }
        return Ok{};
    }

    Status<> read_field(Words& words) {
        if (!graph_) return Error{"a field before any node"};
        // A field line names no node: it belongs to the node read last, which has the highest
        // index. The graph holds at least its output here, so the subtraction cannot wrap.
        const graph::NodeIndex node = graph_->node_count() - 1;
        const graph::Node& owner = *graph_->node(node);
        const auto field = parse_index(words.word());
        if (!field) return Error{"expected 'field <index> <values>'"};
        // Tested before the index is cast to FieldIndex below, so a large number cannot be
        // narrowed to a valid field.
        if (*field >= owner.fields.size()) return Error{"no field " + std::to_string(*field)};
        graph::Literal literal{owner.value_type, {}};
        for (std::size_t i = 0; i < graph::component_count(owner.value_type); ++i) {
            const auto value = parse_float(words.word());
            if (!value) return Error{"the field needs one number per component"};
            literal.values[i] = *value;
        }
        if (!words.at_end()) return Error{"more numbers than the node's type has components"};
        if (!graph_->set_literal(node, static_cast<graph::FieldIndex>(*field), literal)) {
            return Error{"the literal does not fit the node"};
        }
        return Ok{};
    }

    // Checks a link and puts it aside without touching the graph. Both ends must have been read
    // already, so a link cannot name a node from a later line.
    Status<> read_link(Words& words) {
        if (!graph_) return Error{"a link before any node"};
        const auto source = parse_index(words.word());
        const auto target = parse_index(words.word());
        const auto input = parse_index(words.word());
        if (!source || !target || !input || !words.at_end()) {
            return Error{"expected 'link <source> <target> <input>'"};
        }
        // Bounded before the cast, for the same reason as in read_field(): a large number must not
        // be narrowed to an input that exists.
        if (*input > 255) return Error{"no input " + std::to_string(*input)};
        const auto field = static_cast<graph::FieldIndex>(*input);
        const graph::Node* fed = graph_->node(*target);
        if (!graph_->node(*source) || fed == nullptr || field >= fed->fields.size()) {
            return Error{"the link joins no such node or input"};
        }
        // At most three fields: one bit each.
        if (fed_.size() <= *target) fed_.resize(graph_->node_count(), 0);
        // Field 2 gives the bit 4, so a node with inputs 0 and 2 fed holds 5, and a second link to
        // either is refused.
        const auto bit = static_cast<std::uint8_t>(1U << field);
        if ((fed_[*target] & bit) != 0) return Error{"that input is linked twice"};
        fed_[*target] |= bit;
        // links_ and link_lines_ must grow together, as add_links() uses a position in one to look
        // up the other.
        links_.push_back({*source, *target, field});
        link_lines_.push_back(line_number_);
        return Ok{};
    }

    // Empty until the first node line is read; the field and link readers take that as the sign
    // that no node exists yet.
    std::optional<graph::ShaderNodeGraph> graph_;
    std::size_t line_number_ = 0;
    // The links read, added once every line is read, and each one's line.
    std::vector<graph::NewLink> links_;
    std::vector<std::size_t> link_lines_;
    // The inputs fed so far, a bit per field.
    std::vector<std::uint8_t> fed_;
};

}  // namespace

// The first node line must be the output's for parse_graph() to accept the text, so the graph's
// node at index 0 has to be its output.
std::string graph_text(const graph::ShaderNodeGraph& shader_graph) {
    std::string text;
    const auto& dag = shader_graph.dag();
    for (graph::NodeIndex index = 0; index < shader_graph.node_count(); ++index) {
        const graph::Node& node = *shader_graph.node(index);
        text += "node ";
        text += kind_word(node.kind);
        text += ' ';
        text += k_type_words[static_cast<std::size_t>(node.value_type)];
        text += ' ';
        append_float(node.position.x, text);
        text += ' ';
        append_float(node.position.y, text);
        if (const auto* input = std::get_if<graph::Input>(&node.kind)) {
            text += ' ';
            append_quoted(input->expression, text);
        }
        text += '\n';
        // A field's literal is written even when a link feeds that field, so the value is still
        // there if the link is removed after loading.
        for (std::size_t field = 0; field < node.fields.size(); ++field) {
            text += "field " + std::to_string(field);
            const graph::Literal& literal = node.fields[field].literal;
            for (std::size_t i = 0; i < graph::component_count(literal.type); ++i) {
                text += ' ';
                append_float(literal.values[i], text);
            }
            text += '\n';
        }
    }
    // A second pass over the nodes, because read_link() accepts only nodes whose lines came
    // before.
    for (graph::NodeIndex target = 0; target < shader_graph.node_count(); ++target) {
        // The DAG lists a node's links newest first; they are written oldest
        // first, the order in which reading adds them.
        std::vector<graph::IncomingLink> incoming;
        for (const graph::IncomingLink link : dag.incoming(target)) incoming.push_back(link);
        for (auto link = incoming.rbegin(); link != incoming.rend(); ++link) {
            // "link 3 0 1" leads from node 3 to input 1 of node 0. The input's number is not in
            // the incoming entry; it is looked up as the weight of the link in the DAG.
            text += "link " + std::to_string(link->source) + ' ' + std::to_string(target) + ' ' +
                    std::to_string(dag.link(link->link)->weight.input) + '\n';
        }
    }
    return text;
}

Result<graph::ShaderNodeGraph> parse_graph(std::string_view text) {
    return Reader{}.read(text);
}

}  // namespace glintvale::save
