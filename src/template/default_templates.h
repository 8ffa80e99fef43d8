#pragma once
// The 13 built-in default templates that get_complete_json lays a template over.

#include "template/json_text.h"

// One document per built-in template, declared in the order they are parsed.
struct DefaultTemplates {
    TemplateDocument legendElement;
    TemplateDocument legend;
    TemplateDocument scatterMapping;
    TemplateDocument scatterStyle;
    TemplateDocument scatterStats;
    TemplateDocument scatterConfig;
    TemplateDocument histogramMapping;
    TemplateDocument histogramStyle;
    TemplateDocument histogramStats;
    TemplateDocument histogramConfig;
    TemplateDocument layer;
    TemplateDocument panel;
    TemplateDocument master;
};

// Parses the built-in texts anew, each into its own document; a failure throws
// std::runtime_error naming the template ("normalizeTemplate: panel defaults: ...").
DefaultTemplates parseDefaultTemplates();
