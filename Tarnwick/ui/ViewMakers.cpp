// The view makers of Views.h and the shape views.
#include "ui/ButtonStyle.h"
#include "ui/SymbolCatalog.h"
#include "ui/Views.h"
#include "ui/engine/DynamicNodes.h"
#include "ui/engine/LeafNodes.h"
#include "ui/engine/Resolver.h"
#include "ui/engine/Specs.h"
#include "ui/engine/StackLayout.h"
#include "ui/engine/TextInputNode.h"

#include <QString>
#include <cmath>

namespace tarnwick::ui {
namespace {

class GroupSpec : public ViewSpec
{
public:
    explicit GroupSpec(std::vector<View> children) : m_children(std::move(children)) {}
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override
    {
        for (std::size_t i = 0; i < m_children.size(); ++i)
            resolver.resolveInto(m_children[i], Resolver::childContext(context, i, m_children[i]), out);
    }

private:
    std::vector<View> m_children;
};

class BranchSpec : public ViewSpec
{
public:
    BranchSpec(bool condition, View ifTrue, View ifFalse)
        : m_condition(condition), m_ifTrue(std::move(ifTrue)), m_ifFalse(std::move(ifFalse))
    {
    }
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override
    {
        const View& chosen = m_condition ? m_ifTrue : m_ifFalse;
        resolver.resolveInto(chosen, Resolver::childContext(context, m_condition ? 1 : 2, chosen), out);
    }

private:
    bool m_condition;
    View m_ifTrue;
    View m_ifFalse;
};

class TextSpec : public ViewSpec
{
public:
    explicit TextSpec(std::vector<TextRun> runs) : m_runs(std::move(runs)) {}
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override
    {
        const Environment& env = context.environment;
        const auto font = env.get<FontKey>();
        const Paint paint = foregroundPaint(env);
        const double kerning = env.get<KerningKey>();
        const auto textCase = env.get<TextCaseKey>();
        const bool underline = env.get<UnderlineKey>();
        const bool tabularDigits = env.get<MonospacedDigitKey>();
        TextRequest request;
        request.lineLimit = env.get<LineLimitKey>();
        request.alignment = env.get<MultilineTextAlignmentKey>();
        request.lineSpacing = env.get<LineSpacingKey>();
        std::vector<TextOp::Run> runs;
        std::string spoken;
        for (const auto& run : m_runs) {
            spoken += run.text;
            QString text = QString::fromStdString(run.text);
            if (textCase == TextCase::uppercase)
                text = text.toUpper();
            else if (textCase == TextCase::lowercase)
                text = text.toLower();
            auto runFont = run.font.value_or(font);
            if (run.monospaced)
                runFont.design = design::FontDescription::Design::monospaced;
            const Paint runPaint = run.foreground.value_or(paint);
            StyledRun styled{text,         runFont,      run.kerning.value_or(kerning), run.underline || underline,
                             std::nullopt, tabularDigits};
            if (!(runPaint == paint) && runPaint.color())
                styled.ownColor = *runPaint.color();
            request.runs.push_back(styled);
            runs.push_back({text.toStdString(), runPaint, runFont, styled.kerning, styled.underline});
        }
        auto node = resolver.make<TextNode>(context, resolver.text, std::move(request), std::move(runs), paint);
        node->contentTransition = env.get<ContentTransitionKey>();
        // A case drawn for looks is not read out: a screen reader may spell a word in capitals.
        node->spokenText = textCase ? std::optional(std::move(spoken)) : std::nullopt;
        out.push_back(std::move(node));
    }

private:
    std::vector<TextRun> m_runs;
};

class ShapeSpec : public ViewSpec
{
public:
    ShapeSpec(Shape shape, std::optional<Paint> fill, std::optional<Paint> stroke, StrokeStyle style)
        : m_shape(std::move(shape)), m_fill(std::move(fill)), m_stroke(std::move(stroke)), m_style(std::move(style))
    {
    }
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override
    {
        std::optional<Paint> fill = m_fill;
        if (!fill && !m_stroke)
            fill = foregroundPaint(context.environment);
        out.push_back(resolver.make<ShapeNode>(context, m_shape, fill, m_stroke, m_style));
    }

private:
    Shape m_shape;
    std::optional<Paint> m_fill;
    std::optional<Paint> m_stroke;
    StrokeStyle m_style;
};

class ImageSpec : public ViewSpec
{
public:
    ImageSpec(QImage image, ImageOptions options, std::shared_ptr<const ImageSource> source = {})
        : m_image(std::move(image)), m_options(options), m_source(std::move(source))
    {
    }
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override
    {
        out.push_back(resolver.make<ImageNode>(context, m_image, m_options.resizable, m_source));
    }

private:
    QImage m_image;
    ImageOptions m_options;
    std::shared_ptr<const ImageSource> m_source;
};

class SymbolSpec : public ViewSpec
{
public:
    explicit SymbolSpec(std::string name) : m_name(std::move(name)) {}
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override
    {
        const auto file = symbolFile(m_name);
        out.push_back(resolver.make<SymbolNode>(context, m_name, file ? file->string() : std::string()));
    }

private:
    std::string m_name;
};

class SpacerSpec : public ViewSpec
{
public:
    explicit SpacerSpec(double minLength) : m_minLength(minLength) {}
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override
    {
        out.push_back(resolver.make<SpacerNode>(context, m_minLength));
    }

private:
    double m_minLength;
};

class GeometryReaderSpec : public ViewSpec
{
public:
    explicit GeometryReaderSpec(std::function<View(const GeometryProxy&)> content) : m_content(std::move(content)) {}
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override
    {
        out.push_back(resolver.make<GeometryReaderNode>(context, resolver, m_content));
    }

private:
    std::function<View(const GeometryProxy&)> m_content;
};

class ScrollSpec : public ViewSpec
{
public:
    ScrollSpec(View content, ScrollOptions options) : m_content(std::move(content)), m_options(options) {}
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override
    {
        using Box = detail::StateBox<double>;
        auto box = std::static_pointer_cast<Box>(
            resolver.stateBox(context.identity, 0, typeid(Box), [] { return std::make_shared<Box>(0.0); }));
        // Scrolling redraws without a rebuild: the setter leaves the scene's change hook alone.
        Binding<double> offset =
            m_options.position ? *m_options.position
                               : Binding<double>([box] { return box->value; }, [box](double v) { box->value = v; });
        // A new scroll target is taken once: the last one is kept in the view's state.
        std::optional<IdKey> target;
        if (m_options.scrollTarget) {
            using TargetBox = detail::StateBox<std::optional<IdKey>>;
            auto last = std::static_pointer_cast<TargetBox>(resolver.stateBox(
                context.identity, 1, typeid(TargetBox), [] { return std::make_shared<TargetBox>(std::nullopt); }));
            if (last->value != m_options.scrollTarget)
                target = m_options.scrollTarget;
            last->value = m_options.scrollTarget;
        }
        auto node = resolver.make<ScrollNode>(context, m_options, offset);
        node->pendingTarget = target;
        node->addChild(resolver.resolveOne(m_content, Resolver::wrappedContext(context, m_content)));
        node->inheritTraits(*node->children.front());
        out.push_back(std::move(node));
    }

private:
    View m_content;
    ScrollOptions m_options;
};

class ButtonSpec : public ViewSpec
{
public:
    ButtonSpec(std::function<void()> action, View label) : m_action(std::move(action)), m_label(std::move(label)) {}
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override
    {
        using Box = detail::StateBox<bool>;
        auto box = std::static_pointer_cast<Box>(
            resolver.stateBox(context.identity, 0, typeid(Box), [] { return std::make_shared<Box>(false); }));
        Binding<bool> pressed([box] { return box->value; },
                              [box](bool v) {
                                  if (box->value == v)
                                      return;
                                  box->value = v;
                                  if (box->changed)
                                      box->changed();
                              });
        const auto style = context.environment.get<ButtonStyleKey>();
        auto makeBody = [style, label = m_label, box] { return style ? style->makeBody({label, box->value}) : label; };
        const View body = makeBody();
        InteractionNode::Handlers handlers;
        handlers.buttonAction = m_action ? m_action : [] {};
        handlers.buttonPressed = pressed;
        handlers.focusable = true;
        auto node = resolver.make<InteractionNode>(
            context, std::make_shared<const InteractionNode::Handlers>(std::move(handlers)));
        node->addChild(resolver.resolveOne(body, Resolver::wrappedContext(context, body)));
        node->inheritTraits(*node->children.front());
        // A press changes the look alone: only the body is built again.
        node->rebuildContent = [&resolver, context, makeBody](Node& holder) {
            ResolveContext again = context;
            again.generation = resolver.generation;
            again.animation = resolver.animationForComponent(context.identity);
            const View body = makeBody();
            return resolver.rebuildHolder(holder, [&](NodeList& out) {
                out.push_back(resolver.resolveOne(body, Resolver::wrappedContext(again, body)));
            });
        };
        out.push_back(std::move(node));
    }

private:
    std::function<void()> m_action;
    View m_label;
};

class ComponentSpec : public ViewSpec
{
public:
    using Body = std::function<View(Context&)>;
    // The body is shared with the holder that builds it again, not copied into it.
    explicit ComponentSpec(Body body) : m_body(std::make_shared<const Body>(std::move(body))) {}
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override
    {
        const Built body = run(*m_body, resolver, context);
        if (!body.usesState) {
            resolver.resolveInto(body.view, body.context, out);
            return;
        }
        // The holder is taken before its body, so the body finds its old nodes set aside.
        ResolveContext holderContext = context;
        holderContext.animation = body.context.animation;
        auto holder = resolver.make<ContentNode>(holderContext);
        NodeList nodes;
        resolver.resolveInto(body.view, body.context, nodes);
        // A body of several views (or none, or a spacer) belongs to the stack around it: such a
        // component is built again with its parent.
        if (!Resolver::fitsHolder(nodes)) {
            resolver.discard(std::move(holder));
            if (!nodes.empty())
                resolver.noteLooseOwner(context.identity, nodes.front()->identity);
            for (auto& node : nodes)
                out.push_back(std::move(node));
            return;
        }
        holder->addChild(std::move(nodes.front()));
        holder->inheritTraits(*holder->children.front());
        holder->rebuildContent = [&resolver, environment = context.environment, identity = context.identity,
                                  body = m_body](Node& holder) {
            const Built again = run(*body, resolver, {environment, identity, std::nullopt, resolver.generation});
            return resolver.rebuildHolder(holder,
                                          [&](NodeList& out) { resolver.resolveInto(again.view, again.context, out); });
        };
        out.push_back(std::move(holder));
    }

private:
    // The body's view, with the context it resolves in: a change of the component's own state made
    // inside withAnimation animates it.
    struct Built
    {
        View view;
        ResolveContext context;
        bool usesState;
    };
    static Built run(const Body& body, Resolver& resolver, const ResolveContext& context)
    {
        Context c(resolver, context.environment, context.identity);
        View view = body(c);
        ResolveContext inner = Resolver::wrappedContext(context, view);
        if (auto animation = resolver.animationForComponent(context.identity))
            inner.animation = animation;
        return {std::move(view), std::move(inner), c.usesState()};
    }

    std::shared_ptr<const Body> m_body;
};

class TextInputSpec : public ViewSpec
{
public:
    TextInputSpec(Binding<std::string> text, TextInputOptions options)
        : m_text(std::move(text)), m_options(std::move(options))
    {
    }
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override
    {
        out.push_back(
            resolver.make<TextInputNode>(context, resolver.text, m_text, m_options, !resolver.hostsWidgets));
    }

private:
    Binding<std::string> m_text;
    TextInputOptions m_options;
};

class TimelineSpec : public ViewSpec
{
public:
    TimelineSpec(TimelineSchedule schedule, std::function<View(platform::Date)> content)
        : m_schedule(schedule), m_content(std::move(content))
    {
    }
    void resolve(Resolver& resolver, const ResolveContext& context, NodeList& out) const override
    {
        out.push_back(resolver.make<TimelineNode>(context, resolver, m_schedule, m_content));
    }

private:
    TimelineSchedule m_schedule;
    std::function<View(platform::Date)> m_content;
};

View stack(bool vertical, std::optional<double> spacing, HorizontalAlignment h, VerticalAlignment v,
           std::vector<View> children)
{
    const double s = spacing && std::isfinite(*spacing) ? *spacing : defaultSpacing;
    return View(std::make_shared<LayoutSpec>(std::make_shared<StackLayout>(vertical, s, h, v), std::move(children),
                                             vertical ? StackAxis::vertical : StackAxis::horizontal));
}

} // namespace

Paint foregroundPaint(const Environment& environment)
{
    if (const auto& paint = environment.get<ForegroundKey>())
        return *paint;
    return environment.get<ColorSchemeKey>() == design::ColorScheme::dark ? design::Color::white(0.85)
                                                                          : design::Color::black(0.85);
}

View::View(const Shape& shape) : m_spec(std::make_shared<ShapeSpec>(shape, std::nullopt, std::nullopt, StrokeStyle{}))
{
}

View Shape::fill(const Paint& paint) const
{
    return View(std::make_shared<ShapeSpec>(*this, paint, std::nullopt, StrokeStyle{}));
}

View Shape::stroke(const Paint& paint, const StrokeStyle& style) const
{
    return View(std::make_shared<ShapeSpec>(*this, std::nullopt, paint, style));
}

View Shape::stroke(const Paint& paint, double lineWidth) const
{
    StrokeStyle style;
    style.lineWidth = lineWidth;
    return stroke(paint, style);
}

View Shape::strokeBorder(const Paint& paint, double lineWidth) const
{
    return inset(lineWidth / 2).stroke(paint, lineWidth);
}

View vstack(std::vector<View> children)
{
    return vstack(VStackOptions{}, std::move(children));
}

View vstack(const VStackOptions& options, std::vector<View> children)
{
    return stack(true, options.spacing, options.alignment, VerticalAlignment::center, std::move(children));
}

View hstack(std::vector<View> children)
{
    return hstack(HStackOptions{}, std::move(children));
}

View hstack(const HStackOptions& options, std::vector<View> children)
{
    return stack(false, options.spacing, HorizontalAlignment::center, options.alignment, std::move(children));
}

View zstack(std::vector<View> children)
{
    return zstack(ZStackOptions{}, std::move(children));
}

View zstack(const ZStackOptions& options, std::vector<View> children)
{
    return View(std::make_shared<LayoutSpec>(std::make_shared<ZStackLayout>(options.alignment), std::move(children)));
}

View spacer(std::optional<double> minLength)
{
    const double length = minLength && std::isfinite(*minLength) ? std::max(*minLength, 0.0) : defaultSpacing;
    return View(std::make_shared<SpacerSpec>(length));
}

View group(std::vector<View> children)
{
    return View(std::make_shared<GroupSpec>(std::move(children)));
}

View when(bool condition, View view)
{
    return condition ? std::move(view) : View();
}

View branch(bool condition, View ifTrue, View ifFalse)
{
    return View(std::make_shared<BranchSpec>(condition, std::move(ifTrue), std::move(ifFalse)));
}

View text(std::string content)
{
    return text(std::vector<TextRun>{TextRun{std::move(content)}});
}

View text(std::vector<TextRun> runs)
{
    return View(std::make_shared<TextSpec>(std::move(runs)));
}

View color(const Paint& paint)
{
    return Shape::rectangle().fill(paint);
}

View image(const QImage& image, const ImageOptions& options)
{
    return View(std::make_shared<ImageSpec>(image, options));
}

View image(std::shared_ptr<const ImageSource> source)
{
    return View(std::make_shared<ImageSpec>(QImage(), ImageOptions{.resizable = true}, std::move(source)));
}

View symbol(std::string name)
{
    return View(std::make_shared<SymbolSpec>(std::move(name)));
}

View geometryReader(std::function<View(const GeometryProxy&)> content)
{
    return View(std::make_shared<GeometryReaderSpec>(std::move(content)));
}

View scrollView(View content, const ScrollOptions& options)
{
    return View(std::make_shared<ScrollSpec>(std::move(content), options));
}

View button(std::function<void()> action, View label)
{
    return View(std::make_shared<ButtonSpec>(std::move(action), std::move(label)));
}

View component(std::function<View(Context&)> body)
{
    return View(std::make_shared<ComponentSpec>(std::move(body)));
}

View layout(SharedLayout layout, std::vector<View> children)
{
    return View(std::make_shared<LayoutSpec>(std::move(layout), std::move(children)));
}

View textInput(Binding<std::string> text, TextInputOptions options)
{
    return View(std::make_shared<TextInputSpec>(std::move(text), std::move(options)));
}

View timelineView(const TimelineSchedule& schedule, std::function<View(platform::Date)> content)
{
    return View(std::make_shared<TimelineSpec>(schedule, std::move(content)));
}

} // namespace tarnwick::ui
